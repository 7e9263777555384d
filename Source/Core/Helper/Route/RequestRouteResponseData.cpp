#include "Core/Helper/Route/RequestRouteResponseData.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/Log.h"

#include <stdexcept>

namespace kxhelper
{

namespace RequestRouteResponseDataDetail
{
// Indexed by result code; codes without a row have no name.
const wchar_t* const ResultNames[] = {
    L"CONNECT",                                           // 0
    L"BLOCKED",                                           // 1
    L"NOROUTE_NoControlSupport",                          // 2
    L"NOROUTE_DatabaseError",                             // 3
    L"",                                                  // 4
    L"",                                                  // 5
    L"NOROUTE_IdNotFound",                                // 6
    L"",                                                  // 7
    L"NOROUTE_TimeoutBlock",                              // 8
    L"NOROUTE_ExcessiveUse",                              // 9
    L"",                                                  // 10
    L"NOROUTE_ControlIDNotFound",                         // 11
    L"",                                                  // 12
    L"",                                                  // 13
    L"NOROUTE_NoServer",                                  // 14
    L"NOROUTE_LoggedOut",                                 // 15
    L"NOROUTE_NotAllowed",                                // 16
    L"NOROUTE_KeepAliveLost",                             // 17
    L"",                                                  // 18
    L"NOROUTE_UsageLimitReachedAccountRequired",          // 19
    L"NOROUTE_RAApiProviderNotAvailable",                 // 20
    L"NOROUTE_RAApiEncryptionError",                      // 21
    L"NOROUTE_RAApiRequestExpired",                       // 22
    L"NOROUTE_RAApiRequestErrorDateTimeFormat",           // 23
    L"NOROUTE_SmartAccessDenied",                         // 24
    L"NOROUTE_InvalidRequest",                            // 25
    L"NOROUTE_ConditionalAccessRuleProviderNotAvailable", // 26
    L"NOROUTE_ConditionalAccessDenied",                   // 27
    L"NOROUTE_ConditionalAccessProviderReturnedError",    // 28
    L"NOROUTE_RemoteAccessConnectionDenied",              // 29
    L"",                                                  // 30
    L"",                                                  // 31
    L"NOROUTE_ConditionalAccessRuleMissingInACompany",    // 32
};

// Parameters a granted route must carry.
const uint8_t RequiredForConnect[] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};

std::wstring Flag(bool value)
{
  return value ? L"1" : L"0";
}
} // namespace RequestRouteResponseDataDetail

std::wstring RequestRouteResponseData::GetResultName(uint32_t resultCode)
{
  using RequestRouteResponseDataDetail::ResultNames;
  if (resultCode < sizeof(ResultNames) / sizeof(ResultNames[0]))
    return ResultNames[resultCode];
  return std::wstring();
}

RequestRouteResponseData::RequestRouteResponseData(const BCommand& answer)
  : m_AuthTokenGuid{}
{
  if (!answer.HasParam(1))
    throw std::logic_error(
        "RequestRouteResponseData: Deserialization of BCommand failed due to missing result code parameter.");
  m_ResultCode = answer.GetParamUInt(1).second;

  if (m_ResultCode == ResultConnect)
  {
    for (uint8_t id : RequestRouteResponseDataDetail::RequiredForConnect)
    {
      if (!answer.HasParam(id))
      {
        if (GetLogLevel() <= 400)
          Log(L"RequestRouteResponseData::RequestRouteResponseData(): Expected parameters of the "
              L"RequestRouteResponse are missing.",
              400);
        throw std::logic_error("Expected parameters of the RequestRouteResponse are missing.");
      }
    }
    m_RouterIp = answer.GetParamString(2).second;
    m_Timeout = answer.GetParamInt(3).second;
    m_TransferRate = answer.GetParamUInt(4).second;
    m_ActionId = answer.GetParamInt(5).second;
    m_PassiveUserId = answer.GetParamInt(6).second;
    m_IsClientReportingStatistics = answer.GetParamBool(8).second;
    m_TimeoutMessage = answer.GetParamUInt(9).second;
    m_LimitedStreamTypes = answer.GetParamInt(10).second;
    m_StreamBandwidth = answer.GetParamInt(11).second;
    m_StreamLimitString = answer.GetParamString(12).second;
    m_DomainName = answer.GetParamString(13).second;
    if (answer.HasParam(16))
      m_PassiveUserPublicKey = answer.GetParam(16);
  }

  if (answer.HasParam(18))
    m_AuthToken = answer.GetParam(18);
  if (answer.HasParam(19))
    m_AuthTokenGuid = answer.GetParamGuid(19).second;

  if (m_ResultCode == ResultTimeoutBlock)
  {
    if (!answer.HasParam(17))
      throw std::logic_error(
          "RequestRouteResponseData: Deserialization of BCommand failed due to missing BlockZoneRemainingTime "
          "parameter.");
    m_BlockZoneRemainingTime = answer.GetParamInt(17).second;
  }
}

std::wstring RequestRouteResponseData::ToLegacyString() const
{
  const std::wstring name = GetResultName(m_ResultCode);
  if (m_ResultCode == ResultTimeoutBlock)
    return name + L"_" + std::to_wstring(m_BlockZoneRemainingTime);
  if (m_ResultCode != ResultConnect)
    return name;

  // Reserved numbers are written as 0, reserved texts empty.
  const std::wstring s = L"_";
  return name + L"@" + m_RouterIp + s + std::to_wstring(m_Timeout) + s + std::to_wstring(m_TransferRate) + s +
         std::to_wstring(m_ActionId) + s + std::to_wstring(m_PassiveUserId) + s + L"0" + s + s +
         RequestRouteResponseDataDetail::Flag(m_IsClientReportingStatistics) + s + std::to_wstring(m_TimeoutMessage) +
         s + std::to_wstring(m_LimitedStreamTypes) + s + std::to_wstring(m_StreamBandwidth) + s + m_StreamLimitString +
         s + L"0" + s + L"0" + s + m_DomainName + s + s;
}

std::wstring RequestRouteResponseData::ToString() const
{
  return GetResultName(m_ResultCode) + L"@RouterIp=" + m_RouterIp + L" Timeout=" + std::to_wstring(m_Timeout) +
         L" TranserRate=" + std::to_wstring(m_TransferRate) + L" ActionId=" + std::to_wstring(m_ActionId) +
         L" PassiveUserId=" + std::to_wstring(m_PassiveUserId) + L" IsClientReportingStatistics=" +
         RequestRouteResponseDataDetail::Flag(m_IsClientReportingStatistics) + L" TimeoutMessage=" +
         std::to_wstring(m_TimeoutMessage) + L" LimitedStreamTypes=" + std::to_wstring(m_LimitedStreamTypes) +
         L" StreamBandwidth=" + std::to_wstring(m_StreamBandwidth) + L" StreamLimitString=" + m_StreamLimitString +
         L" DomainName=" + m_DomainName + L" BlockZoneRemainingTime=" + std::to_wstring(m_BlockZoneRemainingTime) +
         L" PassiveUserPublicKey={" + std::to_wstring(m_PassiveUserPublicKey.get<0>()) + L" bytes}";
}

} // namespace kxhelper
