#pragma once

// The login session's lock and activity state as systemd-logind records it in
// /run/systemd/sessions/<id>. Read from files only: no D-Bus, no loginctl.

#include <string>

struct LogindSessionStateInfo
{
  // True when a session file was found and read.
  bool known = false;
  bool locked = false;
  bool active = true;
  // Why the state is a fallback ("unlocked, console user"); empty when known.
  std::string reason;
};

class LogindSessionState
{
public:
  // sessionsFolder: where logind keeps its session files; procSelfCgroup: the process's cgroup
  // file, used when XDG_SESSION_ID is not set. Tests point both at a temporary folder.
  explicit LogindSessionState(std::string sessionsFolder = "/run/systemd/sessions",
                              std::string procSelfCgroup = "/proc/self/cgroup");

  // The session id of this process: XDG_SESSION_ID, else the "session-<id>.scope" of its cgroup.
  std::string FindSessionId() const;
  LogindSessionStateInfo Query() const;
  LogindSessionStateInfo QuerySession(const std::string& sessionId) const;

private:
  std::string m_SessionsFolder;
  std::string m_ProcSelfCgroup;
};
