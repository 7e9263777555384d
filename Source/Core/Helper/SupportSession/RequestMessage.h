#pragma once

// The question for a route to a support session, asked by its session code. An incomplete request
// produces no command, so that nothing half-filled reaches the server.

#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"
#include "Core/Helper/ProviderRecords/ClientVersionInfo.h"
#include "Core/Helper/ProviderRecords/SmartAccessData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kxhelper
{

class BCommand;

struct RequestMessage
{
  static constexpr uint8_t CommandType = 11;
  static constexpr uint8_t CommandClass = 33;

  // A valid session id, flags and connection mode not 0, and a client info with a client id, a
  // machine id and a valid version.
  bool IsValid() const;
  // Type 11, class 33, no request id; the empty command (type 0) when the request is not valid.
  BCommand ToBCommand() const;
  // "SupportSessionID .., SupportSessionFlags .., ConnectionMode .., <client info>, <smart access
  // or NoSmartAccess>".
  std::wstring ToString() const;

  SupportSessionIdentifier SupportSessionID;
  uint32_t SupportSessionFlags = 0;
  uint32_t ConnectionMode = 0;
  ClientVersionInfo ClientInfo;
  std::optional<SmartAccessData> SmartAccess;
};

} // namespace kxhelper
