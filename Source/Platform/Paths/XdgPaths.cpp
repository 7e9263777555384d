#include "Platform/Paths/XdgPaths.h"

#include <pwd.h>
#include <unistd.h>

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

std::string UnderHome(const char* variable, const char* relative)
{
  std::string path = FromEnvironment(variable);
  if (!path.empty())
    return path;
  const std::string home = HomeDir();
  return home.empty() ? std::string() : home + relative;
}

} // namespace

std::string HomeDir()
{
  std::string home = FromEnvironment("HOME");
  if (!home.empty())
    return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
    return result->pw_dir;
  return {};
}

std::string StateHome() { return UnderHome("XDG_STATE_HOME", "/.local/state"); }
std::string ConfigHome() { return UnderHome("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return UnderHome("XDG_DATA_HOME", "/.local/share"); }
std::string CacheHome() { return UnderHome("XDG_CACHE_HOME", "/.cache"); }

std::string MachineDataDir()
{
  std::string path = FromEnvironment("ZELIO_MACHINE_DIR");
  return path.empty() ? std::string("/var/lib") : path;
}

} // namespace xdgpaths
