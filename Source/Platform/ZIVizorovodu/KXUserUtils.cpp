#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace KXUserUtilsDetail
{

std::vector<char> PasswdBuffer()
{
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  return std::vector<char>(size > 0 ? static_cast<size_t>(size) : 16384);
}

bool IsAdminGroupName(const char* name)
{
  if (name == nullptr)
    return false;
  const std::string text(name);
  return text == "sudo" || text == "wheel" || text == "admin";
}

} // namespace KXUserUtilsDetail

uid_t getProcessOwnerUID()
{
  // The real id, not the effective one: a set-uid start still belongs to the user who ran it.
  return getuid();
}

bool isProcessOwnerRootUser()
{
  return getProcessOwnerUID() == 0;
}

uid_t getConsoleUIDFromSeatFile(const std::string& seatFilePath)
{
  std::ifstream in(seatFilePath);
  std::string line;
  while (std::getline(in, line))
  {
    static const std::string key = "ACTIVE_UID=";
    if (line.compare(0, key.size(), key) != 0)
      continue;
    const std::string value = line.substr(key.size());
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 10)
      return KXUserUtils_UnknownUID;
    const unsigned long long number = std::strtoull(value.c_str(), nullptr, 10);
    if (number >= KXUserUtils_UnknownUID)
      return KXUserUtils_UnknownUID;
    return static_cast<uid_t>(number);
  }
  return KXUserUtils_UnknownUID;
}

uid_t getConsoleUID()
{
  return getConsoleUIDFromSeatFile("/run/systemd/seats/seat0");
}

bool isProcessOwnerConsoleUser()
{
  const uid_t console = getConsoleUID();
  return console != KXUserUtils_UnknownUID && console == getProcessOwnerUID();
}

bool isUserInAdminGroup(uid_t uid)
{
  if (uid == 0)
    return true;
  std::vector<char> buffer = KXUserUtilsDetail::PasswdBuffer();
  passwd entry{};
  passwd* user = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr || user->pw_name == nullptr)
    return false;

  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
  {
    // count now holds the number needed.
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
      return false;
  }
  groups.resize(static_cast<size_t>(count));

  std::vector<char> groupBuffer(65536);
  for (const gid_t gid : groups)
  {
    group groupEntry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &groupEntry, groupBuffer.data(), groupBuffer.size(), &found) == 0 && found != nullptr &&
        KXUserUtilsDetail::IsAdminGroupName(found->gr_name))
      return true;
  }
  return false;
}

bool isProcessOwnerInAdminGroup()
{
  return isUserInAdminGroup(getProcessOwnerUID());
}
