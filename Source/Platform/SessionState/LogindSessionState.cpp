#include "Platform/SessionState/LogindSessionState.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace LogindSessionStateFile
{

// Session ids are short alphanumeric names ("2", "c1"); anything else must not reach a path.
bool IsSafeSessionId(const std::string& id)
{
  if (id.empty() || id.size() > 64)
  {
    return false;
  }
  for (const char c : id)
  {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    if (!ok)
    {
      return false;
    }
  }
  return true;
}

} // namespace LogindSessionStateFile

LogindSessionState::LogindSessionState(std::string sessionsFolder, std::string procSelfCgroup)
  : m_SessionsFolder(std::move(sessionsFolder))
  , m_ProcSelfCgroup(std::move(procSelfCgroup))
{
}

std::string LogindSessionState::FindSessionId() const
{
  if (const char* fromEnvironment = std::getenv("XDG_SESSION_ID"))
  {
    if (LogindSessionStateFile::IsSafeSessionId(fromEnvironment))
    {
      return fromEnvironment;
    }
  }
  std::ifstream cgroup(m_ProcSelfCgroup);
  std::string line;
  while (std::getline(cgroup, line))
  {
    const std::string prefix = "/session-";
    const std::string suffix = ".scope";
    const auto start = line.find(prefix);
    if (start == std::string::npos)
    {
      continue;
    }
    const auto idStart = start + prefix.size();
    const auto end = line.find(suffix, idStart);
    if (end == std::string::npos)
    {
      continue;
    }
    const std::string id = line.substr(idStart, end - idStart);
    if (LogindSessionStateFile::IsSafeSessionId(id))
    {
      return id;
    }
  }
  return std::string();
}

LogindSessionStateInfo LogindSessionState::Query() const
{
  const std::string id = FindSessionId();
  if (id.empty())
  {
    LogindSessionStateInfo info;
    info.reason = "no login session of this process";
    return info;
  }
  return QuerySession(id);
}

LogindSessionStateInfo LogindSessionState::QuerySession(const std::string& sessionId) const
{
  LogindSessionStateInfo info;
  if (!LogindSessionStateFile::IsSafeSessionId(sessionId))
  {
    info.reason = "invalid session id";
    return info;
  }
  std::ifstream file(m_SessionsFolder + "/" + sessionId);
  if (!file)
  {
    info.reason = "session file " + m_SessionsFolder + "/" + sessionId + " not readable";
    return info;
  }
  info.known = true;
  std::string line;
  while (std::getline(file, line))
  {
    const auto equals = line.find('=');
    if (equals == std::string::npos)
    {
      continue;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "LOCKED_HINT")
    {
      info.locked = value == "1" || value == "yes" || value == "true";
    }
    else if (key == "ACTIVE")
    {
      info.active = value == "1" || value == "yes" || value == "true";
    }
  }
  return info;
}
