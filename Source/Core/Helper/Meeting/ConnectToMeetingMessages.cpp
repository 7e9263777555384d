#include "Core/Helper/Meeting/ConnectToMeetingMessages.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/format.hpp>

#include <stdexcept>

namespace kxhelper
{
namespace ConnectToMeetingMessages
{

namespace ConnectToMeetingMessagesDetail
{
bool HasBytes(const ByteArrayTuple& bytes)
{
  return bytes.get<0>() != 0 && bytes.get<1>();
}

// Indexed by result code; codes without a row have no name.
const wchar_t* const LegacyNames[] = {
    L"CONNECT",
    L"NOROUTE_IdNotFound",
    L"NOROUTE_InvalidAccount",
    L"NOROUTE_DatabaseError",
    L"NOROUTE_ExcessiveUse",
    L"",
    L"",
    L"",
    L"",
    L"",
    L"NOROUTE_MeetingRequiresZelioClient",
    L"NOROUTE_MeetingIncompatibleVersion",
    L"NOROUTE_MeetingIdNotFound",
    L"NOROUTE_MeetingOver",
    L"",
    L"",
    L"",
    L"NOROUTE_InvalidParameters",
};
} // namespace ConnectToMeetingMessagesDetail

BCommand Request::ToBCommand() const
{
  using ConnectToMeetingMessagesDetail::HasBytes;
  BCommand command(CommandType, CommandClass, nullptr);
  command.AddParamUInt(1, MeetingCompatibilityFlags);
  command.AddParamString(2, MeetingID.ToString());
  command.AddParamByteArray(3, ClientInfo.ToBCommand().Serialize());
  if (AccountID != 0)
    command.AddParamUInt(4, AccountID);
  if (MeetingType)
    command.AddParamUInt(5, *MeetingType);
  if (MeetingPasswordSalt != 0)
    command.AddParamUInt(6, MeetingPasswordSalt);
  if (HasBytes(MeetingPasswordHash))
    command.AddParamByteArray(7, MeetingPasswordHash);
  if (AccountSessionID != 0)
    command.AddParamUInt(8, AccountSessionID);
  if (HasBytes(AccountSessionBlob))
    command.AddParamByteArray(9, AccountSessionBlob);
  if (HasBytes(AccountSessionExtraBlob))
    command.AddParamByteArray(10, AccountSessionExtraBlob);
  if (UseAzureInfrastructure)
    command.AddParamBool(11, true);
  return command;
}

std::wstring Request::ToString() const
{
  boost::wformat format(L"MeetingCompatibilityFlags:%1%, MeetingID:%2%, %3%, AccountID:%4%, MeetingType:%5%, "
                        L"AccountSessionID:%6%, UseAzureInfrastructure:%7%");
  format % MeetingCompatibilityFlags % MeetingID.ToString() % ClientInfo.ToString() % AccountID %
      (MeetingType ? std::to_wstring(*MeetingType) : std::wstring(L"Not set")) % AccountSessionID %
      (UseAzureInfrastructure ? 1 : 0);
  return format.str();
}

Response::Response(const BCommand& answer)
{
  if (answer.GetCommandType() != CommandType || answer.GetCommandClass() != CommandClass || !answer.HasParam(1))
  {
    LogF(300, L"Response:: invalid command %1%", answer.ToString());
    throw std::logic_error("ConnectToMeetingMessages::Response::Deserialization error");
  }
  Result = answer.GetParamUInt(1).second;
  if (Result != 0)
    return;

  // Each field only when its parameter is there; a wrong length reads as 0.
  if (answer.HasParam(2))
    RouterIp = answer.GetParamString(2).second;
  if (answer.HasParam(3))
    Timeout = answer.GetParamInt(3).second;
  if (answer.HasParam(4))
    TimeoutMessage = answer.GetParamUInt(4).second;
  if (answer.HasParam(5))
    ActionId = answer.GetParamInt(5).second;
  if (answer.HasParam(6))
    MeetingID = answer.GetParamString(6).second;
  if (answer.HasParam(7))
    AccessKey = answer.GetParamUInt(7).second;
  if (answer.HasParam(9))
    LimitedStreamTypes = answer.GetParamInt(9).second;
  if (answer.HasParam(10))
    StreamBandwidth = answer.GetParamInt(10).second;
  if (answer.HasParam(11))
    MeetingPasswordSalt = answer.GetParamUInt(11).second;
  if (answer.HasParam(12))
    StreamLimit = answer.GetParamString(12).second;
  if (answer.HasParam(13))
    ReportingStatistics = answer.GetParamBool(13).second;
  if (answer.HasParam(14))
    CurrentRouterName = answer.GetParamString(14).second;
  if (answer.HasParam(16))
    WormholeDNSNames = answer.GetParamVectorOfString(16).second;
}

std::wstring Response::GetLegacyResultCode() const
{
  using ConnectToMeetingMessagesDetail::LegacyNames;
  if (Result < sizeof(LegacyNames) / sizeof(LegacyNames[0]))
    return LegacyNames[Result];
  LogF(300, L"Response::GetLegacyResultCode: resultCode out of range: %1%", static_cast<int32_t>(Result));
  return std::wstring();
}

std::wstring Response::ToString() const
{
  if (Result != 0)
    return L"Result " + GetLegacyResultCode();
  boost::wformat format(L"Result %1%, RouterIp %2%, Timeout %3%, TimeoutMessage %4%, ActionId %5%, MeetingID %6%, "
                        L"AccessKey %7%, LimitedStreamTypes %8%, StreamBandwidth %9%, MeetingPasswordSalt %10%, "
                        L"StreamLimit %11%, ReportingStatistics %12%, CurrentRouterName %13%, WormholeDNSNames %14%");
  format % GetLegacyResultCode() % RouterIp % Timeout % TimeoutMessage % ActionId % MeetingID % AccessKey %
      LimitedStreamTypes % StreamBandwidth % MeetingPasswordSalt % StreamLimit % (ReportingStatistics ? 1 : 0) %
      CurrentRouterName % boost::algorithm::join(WormholeDNSNames, L",");
  return format.str();
}

} // namespace ConnectToMeetingMessages
} // namespace kxhelper
