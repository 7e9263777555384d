#pragma once

// The answer to a support-session request: the route data and the session's instant-support data
// in serialized form. The numeric result also has a legacy name for older code.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kxhelper
{

class BCommand;

struct ResponseMessage
{
  static constexpr uint8_t CommandType = 12;
  static constexpr uint8_t CommandClass = 33;

  // The result as the result printer writes it.
  enum class ResultCode : uint32_t
  {
  };

  // Fills the record from a command of type 12, class 33 with parameter 1, whatever the result.
  // Any other command logs "ResponseMessage::Deserialize: invalid command <command>" at 300,
  // leaves the record unchanged and returns false.
  bool Deserialize(const BCommand& command);
  // The name for results 0 to 23 (empty for a code without a row); above 23 the empty text after
  // logging "ResponseMessage::GetLegacyResultCode: resultCode is out of range: <n>" at 300.
  std::wstring GetLegacyResultCode() const;
  // "Result <name>, RouterIp .., .., InstantSupportData size <n>, TimeoutBlock <n>".
  std::wstring ToString() const;

  uint32_t Result = 0;
  std::wstring RouterIp;
  int32_t Timeout = 0;
  uint32_t TransferRate = 0;
  int32_t ActionId = 0;
  bool ShouldClientReportingStatistics = false;
  uint32_t TimeoutMessage = 0;
  int32_t LimitedStreamTypes = 0;
  int32_t StreamBandwidth = 0;
  std::wstring StreamLimit;
  std::wstring DomainName;
  int32_t TimeoutBlock = 0;
  ByteArrayTuple InstantSupportData;
};

// The name of a result (0 to 23 as named), any other value "Unknown result code: <n>".
std::wostream& operator<<(std::wostream& stream, ResponseMessage::ResultCode result);

} // namespace kxhelper
