#pragma once

#include <cstdint>
#include <string>

// Security sessions, mapped onto the kernel's audit login sessions: a process that no login
// started (a system service) belongs to the unset session, which stands for the root session.
class KXSecuritySession
{
public:
  static constexpr uint32_t callerSecuritySession = 0xFFFFFFFFu;
  static constexpr uint32_t unsetSessionId = 0xFFFFFFFFu;
  static constexpr uint32_t sessionIsRoot = 0x0001u;

  // The attributes of a session: callerSecuritySession asks about the session of this process.
  // False when the session cannot be found or the kernel keeps no sessions.
  static bool sessionGetInfo(uint32_t sessionId, uint32_t& attributes);
  // The session id of a process from the text of /proc/<pid>/sessionid; false when malformed.
  static bool parseSessionId(const std::string& text, uint32_t& sessionId);
};
