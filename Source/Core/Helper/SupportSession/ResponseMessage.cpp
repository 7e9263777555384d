#include "Core/Helper/SupportSession/ResponseMessage.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <locale>
#include <ostream>
#include <sstream>

namespace kxhelper
{

namespace ResponseMessageDetail
{
// Indexed by result code; codes without a row have no name.
const wchar_t* const LegacyNames[] = {
    L"CONNECT",                                           // 0
    L"BLOCKED",                                           // 1
    L"NOROUTE_DatabaseError",                             // 2
    L"",                                                  // 3
    L"",                                                  // 4
    L"",                                                  // 5
    L"NOROUTE_IdNotFound",                                // 6
    L"",                                                  // 7
    L"NOROUTE_TimeoutBlock",                              // 8
    L"NOROUTE_InvalidVersion",                            // 9
    L"NOROUTE_InvalidFlags",                              // 10
    L"NOROUTE_InvalidUserID",                             // 11
    L"NOROUTE_ExcessiveUse",                              // 12
    L"NOROUTE_UnknownSupportSessionID",                   // 13
    L"NOROUTE_SessionClosed",                             // 14
    L"NOROUTE_SessionExpired",                            // 15
    L"NOROUTE_InvalidSupporterID",                        // 16
    L"NOROUTE_InvalidCustomerID",                         // 17
    L"",                                                  // 18
    L"",                                                  // 19
    L"NOROUTE_ConditionalAccessRuleProviderNotAvailable", // 20
    L"NOROUTE_ConditionalAccessDenied",                   // 21
    L"NOROUTE_ConditionalAccessProviderReturnedError",    // 22
    L"NOROUTE_ConditionalAccessRuleMissingInACompany",    // 23
};
constexpr uint32_t NameCount = sizeof(LegacyNames) / sizeof(LegacyNames[0]);
} // namespace ResponseMessageDetail

std::wostream& operator<<(std::wostream& stream, ResponseMessage::ResultCode result)
{
  using namespace ResponseMessageDetail;
  const uint32_t value = static_cast<uint32_t>(result);
  // A code in range without a name prints like an unknown one rather than as nothing.
  if (value < NameCount && LegacyNames[value][0] != L'\0')
    return stream << LegacyNames[value];
  return stream << L"Unknown result code: " << value;
}

bool ResponseMessage::Deserialize(const BCommand& command)
{
  if (command.GetCommandType() != CommandType || command.GetCommandClass() != CommandClass || !command.HasParam(1))
  {
    LogF(300, L"ResponseMessage::Deserialize: invalid command %1%", command.ToString());
    return false;
  }
  Result = command.GetParamUInt(1).second;
  RouterIp = command.GetParamString(2).second;
  Timeout = command.GetParamInt(3).second;
  TransferRate = command.GetParamUInt(4).second;
  ActionId = command.GetParamInt(5).second;
  ShouldClientReportingStatistics = command.GetParamBool(7).second;
  TimeoutMessage = command.GetParamUInt(8).second;
  LimitedStreamTypes = command.GetParamInt(9).second;
  StreamBandwidth = command.GetParamInt(10).second;
  StreamLimit = command.GetParamString(11).second;
  DomainName = command.GetParamString(12).second;
  InstantSupportData = command.GetParam(14);
  TimeoutBlock = command.GetParamInt(15).second;
  return true;
}

std::wstring ResponseMessage::GetLegacyResultCode() const
{
  using namespace ResponseMessageDetail;
  if (Result < NameCount)
    return LegacyNames[Result];
  LogF(300, L"ResponseMessage::GetLegacyResultCode: resultCode is out of range: %1%", Result);
  return std::wstring();
}

std::wstring ResponseMessage::ToString() const
{
  std::wostringstream text;
  text.imbue(std::locale::classic());
  text << L"Result " << static_cast<ResultCode>(Result) << L", RouterIp " << RouterIp << L", Timeout " << Timeout
       << L", TransferRate " << TransferRate << L", ActionId " << ActionId << L", ShouldClientReportingStatistics "
       << (ShouldClientReportingStatistics ? 1 : 0) << L", TimeoutMessage " << TimeoutMessage
       << L", LimitedStreamTypes " << LimitedStreamTypes << L", StreamBandwidth " << StreamBandwidth
       << L", StreamLimit " << StreamLimit << L", DomainName " << DomainName << L", InstantSupportData size "
       << InstantSupportData.get<0>() << L", TimeoutBlock " << TimeoutBlock;
  return text.str();
}

} // namespace kxhelper
