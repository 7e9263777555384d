#pragma once

// The exchange with which a client asks the server side to connect it to a meeting, and the
// answer naming the router and the traffic parameters of the meeting. The numeric result also
// has a legacy name, because the code that reacts to a refused connection works with names.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Meeting/MeetingIdentifier.h"
#include "Core/Helper/ProviderRecords/ClientVersionInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxhelper
{

class BCommand;

namespace ConnectToMeetingMessages
{

constexpr uint8_t CommandClass = 99;

struct Request
{
  static constexpr uint8_t CommandType = 1;

  // Type 1, class 99, no request id. Parameters 1 to 3 always; the others only when set.
  BCommand ToBCommand() const;
  // "MeetingCompatibilityFlags:.., MeetingID:.., <client info>, AccountID:.., MeetingType:..,
  // AccountSessionID:.., UseAzureInfrastructure:..".
  std::wstring ToString() const;

  uint32_t MeetingCompatibilityFlags = 0;
  MeetingIdentifier MeetingID;
  ClientVersionInfo ClientInfo;
  uint32_t AccountID = 0;
  std::optional<uint32_t> MeetingType;
  // Seed of the password proof's salt; 0 means no password proof.
  uint32_t MeetingPasswordSalt = 0;
  ByteArrayTuple MeetingPasswordHash;
  uint32_t AccountSessionID = 0;
  ByteArrayTuple AccountSessionBlob;
  ByteArrayTuple AccountSessionExtraBlob;
  bool UseAzureInfrastructure = false;
};

struct Response
{
  static constexpr uint8_t CommandType = 2;

  // Every field at its initial value: what the sender hands on when the exchange failed.
  Response() = default;
  // Reads the answer. Throws std::logic_error "ConnectToMeetingMessages::Response::
  // Deserialization error" (after logging "Response:: invalid command <command>" at 300) for a
  // command that is not type 2, class 99 with parameter 1. Only a granted connect (Result 0)
  // reads the other parameters.
  explicit Response(const BCommand& answer);

  // The legacy name of Result; the empty text for a code without a name, and for codes above 17
  // after logging "Response::GetLegacyResultCode: resultCode out of range: <n>" at 300.
  std::wstring GetLegacyResultCode() const;
  // "Result <name>" when refused; all fields when granted.
  std::wstring ToString() const;

  uint32_t Result = 0;
  std::wstring RouterIp;
  int32_t Timeout = 0;
  uint32_t TimeoutMessage = 0;
  int32_t ActionId = 0;
  std::wstring MeetingID;
  int32_t LimitedStreamTypes = 0;
  int32_t StreamBandwidth = 0;
  uint32_t AccessKey = 0;
  uint32_t MeetingPasswordSalt = 0;
  std::wstring StreamLimit;
  bool ReportingStatistics = false;
  std::wstring CurrentRouterName;
  std::vector<std::wstring> WormholeDNSNames;
};

} // namespace ConnectToMeetingMessages
} // namespace kxhelper
