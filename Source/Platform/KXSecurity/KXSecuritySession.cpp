#include "Platform/KXSecurity/KXSecuritySession.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace KXSecuritySessionDetail
{

bool ReadSessionId(const std::string& path, uint32_t& sessionId)
{
  std::ifstream in(path);
  if (!in)
    return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return KXSecuritySession::parseSessionId(text, sessionId);
}

bool SomeProcessHasSession(uint32_t sessionId)
{
  DIR* proc = opendir("/proc");
  if (proc == nullptr)
    return false;
  bool found = false;
  while (dirent* entry = readdir(proc))
  {
    const std::string name(entry->d_name);
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    uint32_t id = 0;
    if (ReadSessionId("/proc/" + name + "/sessionid", id) && id == sessionId)
    {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

} // namespace KXSecuritySessionDetail

bool KXSecuritySession::parseSessionId(const std::string& text, uint32_t& sessionId)
{
  std::string value = text;
  while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
    value.pop_back();
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long long number = std::strtoull(value.c_str(), nullptr, 10);
  if (number > 0xFFFFFFFFull)
    return false;
  sessionId = static_cast<uint32_t>(number);
  return true;
}

bool KXSecuritySession::sessionGetInfo(uint32_t sessionId, uint32_t& attributes)
{
  uint32_t id = sessionId;
  if (sessionId == callerSecuritySession && !KXSecuritySessionDetail::ReadSessionId("/proc/self/sessionid", id))
    return false;
  if (sessionId != callerSecuritySession && !KXSecuritySessionDetail::SomeProcessHasSession(id))
    return false;
  attributes = id == unsetSessionId ? sessionIsRoot : 0;
  return true;
}
