#pragma once

// How a client describes itself in the requests that come before a session is routed (meeting
// connect, route and support-session requests): nested into one of their parameters as a
// serialized command of class 88. Zero numbers and empty texts are left out of the command.

#include "Core/Helper/Version/VersionString.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

class BCommand;

class ClientVersionInfo
{
public:
  static constexpr uint8_t CommandType = 1;
  static constexpr uint8_t CommandClass = 88;

  void SetSourceId(uint32_t sourceId) { m_SourceId = sourceId; }
  void SetClientId(uint32_t clientId) { m_ClientId = clientId; }
  void SetVersion(const kxversion::VersionString& version) { m_Version = version; }
  void SetMID(const std::wstring& mid) { m_MID = mid; }
  void SetPreferredRouter(const std::wstring& router) { m_PreferredRouter = router; }
  void SetTerminalServerUserId(uint32_t userId) { m_TerminalServerUserId = userId; }

  uint32_t GetClientId() const { return m_ClientId; }
  const std::wstring& GetMID() const { return m_MID; }
  const kxversion::VersionString& GetVersion() const { return m_Version; }

  // Type 1, class 88, no request id; parameters 1 SourceId, 2 Version (only when its major
  // number is not 0), 3 MID, 4 PreferredRouter, 5 TerminalServerUserId, 6 ClientId.
  BCommand ToBCommand() const;
  // " KXVersion:<v> MID:<mid> ClientId:<n> PreferredRouter:<r> TerminalServerUserId:<n>
  // SourceId:<n>", starting with a blank so callers can append it to a label.
  std::wstring ToString() const;

private:
  uint32_t m_SourceId = 0;
  uint32_t m_ClientId = 0;
  kxversion::VersionString m_Version;
  std::wstring m_MID;
  std::wstring m_PreferredRouter;
  uint32_t m_TerminalServerUserId = 0;
};

} // namespace kxhelper
