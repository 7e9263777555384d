#pragma once

// The route provider's answer to a route request: the router to use and the traffic parameters
// of the session, or why no route is given. Besides the typed form it has a legacy text form
// (a result name, then "@" and fields separated by "_") for older code that works on names.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{

class BCommand;

class RequestRouteResponseData
{
public:
  static constexpr uint32_t ResultConnect = 0;
  static constexpr uint32_t ResultTimeoutBlock = 8;

  // The name of a route result; empty for a code without a name.
  static std::wstring GetResultName(uint32_t resultCode);

  // Reads the answer (its type and class are not checked). Throws std::logic_error when
  // parameter 1 is missing, when a granted route lacks one of parameters 2 to 13 (logged at 400)
  // or when a timeout block lacks parameter 17.
  explicit RequestRouteResponseData(const BCommand& answer);

  // Granted: "CONNECT@RouterIp_Timeout_..."; timeout block: "NOROUTE_TimeoutBlock_<time>"; else
  // the name alone. Texts are written as they are.
  std::wstring ToLegacyString() const;
  std::wstring ToString() const;

  uint32_t GetResultCode() const { return m_ResultCode; }
  const std::wstring& GetRouterIp() const { return m_RouterIp; }
  int32_t GetTimeout() const { return m_Timeout; }
  uint32_t GetTransferRate() const { return m_TransferRate; }
  int32_t GetActionId() const { return m_ActionId; }
  int32_t GetPassiveUserId() const { return m_PassiveUserId; }
  bool GetIsClientReportingStatistics() const { return m_IsClientReportingStatistics; }
  uint32_t GetTimeoutMessage() const { return m_TimeoutMessage; }
  int32_t GetLimitedStreamTypes() const { return m_LimitedStreamTypes; }
  int32_t GetStreamBandwidth() const { return m_StreamBandwidth; }
  const std::wstring& GetStreamLimitString() const { return m_StreamLimitString; }
  const std::wstring& GetDomainName() const { return m_DomainName; }
  const ByteArrayTuple& GetPassiveUserPublicKey() const { return m_PassiveUserPublicKey; }
  int32_t GetBlockZoneRemainingTime() const { return m_BlockZoneRemainingTime; }
  const ByteArrayTuple& GetAuthToken() const { return m_AuthToken; }
  const boost::uuids::uuid& GetAuthTokenGuid() const { return m_AuthTokenGuid; }

private:
  uint32_t m_ResultCode = 0;
  std::wstring m_RouterIp;
  int32_t m_Timeout = 0;
  uint32_t m_TransferRate = 0;
  int32_t m_ActionId = 0;
  int32_t m_PassiveUserId = 0;
  bool m_IsClientReportingStatistics = false;
  uint32_t m_TimeoutMessage = 0;
  int32_t m_LimitedStreamTypes = 0;
  int32_t m_StreamBandwidth = 0;
  std::wstring m_StreamLimitString;
  std::wstring m_DomainName;
  ByteArrayTuple m_PassiveUserPublicKey;
  int32_t m_BlockZoneRemainingTime = 0;
  ByteArrayTuple m_AuthToken;
  boost::uuids::uuid m_AuthTokenGuid;
};

} // namespace kxhelper
