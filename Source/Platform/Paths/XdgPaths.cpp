#include "Platform/Paths/XdgPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace xdgpaths
{

namespace
{

std::string FromEnvironment(const char* name)
{
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/')
    return {};
  std::string path(value);
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// A bare "/" in an XDG variable is taken for a mistake: the program would write its folders
// straight into the root folder.
std::string UnderHome(const char* variable, const char* relative)
{
  std::string path = FromEnvironment(variable);
  if (!path.empty() && path != "/")
    return path;
  const std::string home = HomeDir();
  if (home.empty())
    return {};
  return (home == "/" ? std::string() : home) + relative;
}

} // namespace

std::string HomeDir()
{
  std::string home = FromEnvironment("HOME");
  if (!home.empty())
    return home;
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (result == nullptr || result->pw_dir == nullptr || result->pw_dir[0] != '/')
    return {};
  home = result->pw_dir;
  while (home.size() > 1 && home.back() == '/')
    home.pop_back();
  return home;
}

std::string StateHome()
{
  return UnderHome("XDG_STATE_HOME", "/.local/state");
}
std::string ConfigHome()
{
  return UnderHome("XDG_CONFIG_HOME", "/.config");
}
std::string DataHome()
{
  return UnderHome("XDG_DATA_HOME", "/.local/share");
}
std::string CacheHome()
{
  return UnderHome("XDG_CACHE_HOME", "/.cache");
}

std::string MachineDataDir()
{
  std::string path = FromEnvironment("ZELIO_MACHINE_DIR");
  return path.empty() ? std::string("/var/lib") : path;
}

} // namespace xdgpaths
