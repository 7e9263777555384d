#include "Core/Helper/Process/ProcessInfo.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Process/GUIEnvironment.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXSecurity/KXSecuritySession.h"
#include "Platform/ZIVizorovodu/KXProcessInfo.h"
#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <boost/format.hpp>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kxhelper
{

uint32_t GetProcessOwnerUID()
{
  const uid_t uid = getProcessOwnerUID();
  return uid == KXUserUtils_UnknownUID ? 0xFFFFFFFFu : static_cast<uint32_t>(uid);
}

uint32_t GetConsoleUID()
{
  const uid_t uid = getConsoleUID();
  return uid == KXUserUtils_UnknownUID ? 0xFFFFFFFFu : static_cast<uint32_t>(uid);
}

std::wstring GetUserNameForUID(uint32_t uid)
{
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr)
  {
    if (GetLogLevel() <= 200)
      Log(L"uid unknown", 200);
    return L"unknown";
  }
  return kxstd::Utf8ToWString(found->pw_name);
}

bool IsProcessOwnerRootUser()
{
  return KXProcessInfo::isProcessOwnerRootUser();
}

bool IsProcessOwnerInAdminGroup()
{
  return KXProcessInfo::isProcessOwnerInAdminGroup();
}

int32_t GetCurrentProcessId()
{
  return static_cast<int32_t>(getpid());
}

bool IsAgent()
{
  return GUIEnvironment::isAgent();
}

bool IsRootSecuritySession(uint32_t securitySessionId)
{
  uint32_t attributes = 0;
  if (!KXSecuritySession::sessionGetInfo(securitySessionId, attributes))
    return false;
  return (attributes & KXSecuritySession::sessionIsRoot) != 0;
}

bool IsNotRootConsoleOwner()
{
  if (!isProcessOwnerRootUser())
    return true;
  return !isProcessOwnerConsoleUser();
}

std::wstring GetPlatformName()
{
  return L"OSX";
}

uint32_t GetPlatformCode()
{
  return 4096;
}

bool IsTerminalServerMode()
{
  return false;
}

uint32_t GetScreenStreamVersionMask()
{
  return 127;
}

std::wstring GetOSVersionString(uint32_t)
{
  // The version text is ASCII: widen it byte by byte.
  const std::string version = KXProcessInfo::OSVersionString();
  const std::wstring wideVersion(version.begin(), version.end());
  return (boost::wformat(L"OSX%1%%2%") % wideVersion % L"i").str();
}

} // namespace kxhelper
