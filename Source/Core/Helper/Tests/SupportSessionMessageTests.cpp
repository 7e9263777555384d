// The support-session request by session code and its answer.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/SupportSession/RequestMessage.h"
#include "Core/Helper/SupportSession/ResponseMessage.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace SupportSessionMessageTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::RequestMessage;
using kxhelper::ResponseMessage;

RequestMessage ValidRequest()
{
  RequestMessage request;
  request.SupportSessionID = kxhelper::SupportSessionIdentifier(12345678);
  request.SupportSessionFlags = 1;
  request.ConnectionMode = 1;
  request.ClientInfo.SetClientId(5);
  request.ClientInfo.SetMID(L"mid");
  request.ClientInfo.SetVersion(kxversion::VersionString(L"15.4.2"));
  return request;
}

TEST(SupportSessionRequest, ValidRequestRoundTrips)
{
  RequestMessage request = ValidRequest();
  kxhelper::SmartAccessData smartAccess;
  smartAccess.SetAccess(1);
  request.SmartAccess = smartAccess;
  ASSERT_TRUE(request.IsValid());

  BCommand command;
  command.DeserializeFromByteArray(request.ToBCommand().Serialize());
  EXPECT_EQ(command.GetCommandType(), 11);
  EXPECT_EQ(command.GetCommandClass(), 33);
  EXPECT_FALSE(command.HasParam(250));
  EXPECT_EQ(command.GetParamString(1).second, L"s12-345-678");
  EXPECT_EQ(command.GetParamUInt(2).second, 1u);
  EXPECT_EQ(command.GetParamUInt(3).second, 1u);
  BCommand nested;
  nested.DeserializeFromByteArray(command.GetParam(4));
  EXPECT_EQ(nested.GetParamString(3).second, L"mid");
  nested.DeserializeFromByteArray(command.GetParam(5));
  EXPECT_EQ(nested.GetCommandClass(), 88);
  EXPECT_EQ(nested.GetParamUInt(1).second, 1u);

  request.SmartAccess.reset();
  EXPECT_FALSE(request.ToBCommand().HasParam(5));
}

TEST(SupportSessionRequest, IncompleteRequestsGiveTheEmptyCommand)
{
  const struct
  {
    const char* name;
    std::function<void(RequestMessage&)> change;
  } cases[] = {
      {"session id", [](RequestMessage& r) { r.SupportSessionID = kxhelper::SupportSessionIdentifier(); }},
      {"flags", [](RequestMessage& r) { r.SupportSessionFlags = 0; }},
      {"connection mode", [](RequestMessage& r) { r.ConnectionMode = 0; }},
      {"client id", [](RequestMessage& r) { r.ClientInfo.SetClientId(0); }},
      {"machine id", [](RequestMessage& r) { r.ClientInfo.SetMID(L""); }},
      {"version 0.5.5", [](RequestMessage& r) { r.ClientInfo.SetVersion(kxversion::VersionString(L"0.5.5")); }},
  };
  for (const auto& c : cases)
  {
    RequestMessage request = ValidRequest();
    c.change(request);
    EXPECT_FALSE(request.IsValid()) << c.name;
    const BCommand command = request.ToBCommand();
    EXPECT_EQ(command.GetCommandType(), 0) << c.name;
    EXPECT_EQ(command.GetParamCount(), 0u) << c.name;
  }
}

TEST(SupportSessionRequest, LogLine)
{
  RequestMessage request = ValidRequest();
  EXPECT_EQ(request.ToString(),
            L"SupportSessionID s12-345-678, SupportSessionFlags 1, ConnectionMode 1,  KXVersion:15.4.2 MID:mid "
            L"ClientId:5 PreferredRouter: TerminalServerUserId:0 SourceId:0, NoSmartAccess");
  request.SmartAccess = kxhelper::SmartAccessData();
  const std::wstring tail = L"SourceId:0, SmartAccessData Access=0 Account=0 TargetBuddy=0 "
                            L"PaswwordMD5HashB64Enc=******** SessionSecret=******** SessionId=0";
  const std::wstring text = request.ToString();
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

BCommand Answer(uint8_t type = 12, uint8_t commandClass = 33)
{
  return BCommand(type, commandClass, nullptr);
}

TEST(SupportSessionResponse, ReadsEveryParameterWhateverTheResult)
{
  BCommand answer = Answer();
  answer.AddParamUInt(1, 8);
  answer.AddParamString(2, L"10.0.0.9");
  answer.AddParamInt(3, 4);
  answer.AddParamUInt(4, 5);
  answer.AddParamInt(5, 6);
  answer.AddParamBool(7, true);
  answer.AddParamUInt(8, 7);
  answer.AddParamInt(9, 8);
  answer.AddParamInt(10, 9);
  answer.AddParamString(11, L"limit");
  answer.AddParamString(12, L"example.org");
  answer.AddParamByteArray(14, Tuple({1, 2, 3}));
  answer.AddParamInt(15, -10);

  ResponseMessage response;
  ASSERT_TRUE(response.Deserialize(answer));
  EXPECT_EQ(response.Result, 8u);
  EXPECT_EQ(response.RouterIp, L"10.0.0.9");
  EXPECT_EQ(response.Timeout, 4);
  EXPECT_EQ(response.TransferRate, 5u);
  EXPECT_EQ(response.ActionId, 6);
  EXPECT_TRUE(response.ShouldClientReportingStatistics);
  EXPECT_EQ(response.TimeoutMessage, 7u);
  EXPECT_EQ(response.LimitedStreamTypes, 8);
  EXPECT_EQ(response.StreamBandwidth, 9);
  EXPECT_EQ(response.StreamLimit, L"limit");
  EXPECT_EQ(response.DomainName, L"example.org");
  EXPECT_EQ(response.InstantSupportData.get<1>(), answer.GetParam(14).get<1>()); // shared
  EXPECT_EQ(response.TimeoutBlock, -10);
  EXPECT_EQ(response.GetLegacyResultCode(), L"NOROUTE_TimeoutBlock");
  EXPECT_EQ(response.ToString(),
            L"Result NOROUTE_TimeoutBlock, RouterIp 10.0.0.9, Timeout 4, TransferRate 5, ActionId 6, "
            L"ShouldClientReportingStatistics 1, TimeoutMessage 7, LimitedStreamTypes 8, StreamBandwidth 9, "
            L"StreamLimit limit, DomainName example.org, InstantSupportData size 3, TimeoutBlock -10");
}

TEST(SupportSessionResponse, OnlyResultGivesZeroFields)
{
  ResponseMessage response;
  response.RouterIp = L"stale";
  response.InstantSupportData = Tuple({1});
  BCommand answer = Answer();
  answer.AddParamUInt(1, 13);
  ASSERT_TRUE(response.Deserialize(answer));
  EXPECT_EQ(response.Result, 13u);
  EXPECT_EQ(response.RouterIp, L"");
  EXPECT_EQ(response.InstantSupportData.get<0>(), 0u);
  EXPECT_FALSE(response.ShouldClientReportingStatistics);
  EXPECT_EQ(response.GetLegacyResultCode(), L"NOROUTE_UnknownSupportSessionID");
}

TEST(SupportSessionResponse, WrongCommandsLeaveTheRecordUnchanged)
{
  BCommand wrongClass = Answer(12, 32);
  wrongClass.AddParamUInt(1, 0);
  BCommand wrongType = Answer(11, 33);
  wrongType.AddParamUInt(1, 0);
  const BCommand noResult = Answer();
  for (const BCommand* answer : std::initializer_list<const BCommand*>{&wrongClass, &wrongType, &noResult})
  {
    zeliotest::LogCapture capture;
    ResponseMessage response;
    response.Result = 14;
    response.RouterIp = L"kept";
    EXPECT_FALSE(response.Deserialize(*answer));
    EXPECT_EQ(response.Result, 14u);
    EXPECT_EQ(response.RouterIp, L"kept");
    EXPECT_TRUE(capture.Contains(L"ResponseMessage::Deserialize: invalid command " + answer->ToString()));
  }
}

TEST(SupportSessionResponse, LegacyNamesAndPrinter)
{
  const struct
  {
    uint32_t result;
    const wchar_t* name;
  } cases[] = {
      {0, L"CONNECT"},
      {1, L"BLOCKED"},
      {2, L"NOROUTE_DatabaseError"},
      {3, L""},
      {6, L"NOROUTE_IdNotFound"},
      {8, L"NOROUTE_TimeoutBlock"},
      {9, L"NOROUTE_InvalidVersion"},
      {10, L"NOROUTE_InvalidFlags"},
      {11, L"NOROUTE_InvalidUserID"},
      {12, L"NOROUTE_ExcessiveUse"},
      {13, L"NOROUTE_UnknownSupportSessionID"},
      {14, L"NOROUTE_SessionClosed"},
      {15, L"NOROUTE_SessionExpired"},
      {16, L"NOROUTE_InvalidSupporterID"},
      {17, L"NOROUTE_InvalidCustomerID"},
      {18, L""},
      {20, L"NOROUTE_ConditionalAccessRuleProviderNotAvailable"},
      {21, L"NOROUTE_ConditionalAccessDenied"},
      {22, L"NOROUTE_ConditionalAccessProviderReturnedError"},
      {23, L"NOROUTE_ConditionalAccessRuleMissingInACompany"},
  };
  for (const auto& c : cases)
  {
    ResponseMessage response;
    response.Result = c.result;
    EXPECT_EQ(response.GetLegacyResultCode(), c.name) << c.result;
    std::wostringstream printed;
    printed << static_cast<ResponseMessage::ResultCode>(c.result);
    EXPECT_EQ(printed.str(), *c.name ? std::wstring(c.name) : L"Unknown result code: " + std::to_wstring(c.result));
  }
}

TEST(SupportSessionResponse, ResultOutOfRange)
{
  zeliotest::LogCapture capture;
  ResponseMessage response;
  response.Result = 24;
  EXPECT_EQ(response.GetLegacyResultCode(), L"");
  EXPECT_TRUE(capture.Contains(L"ResponseMessage::GetLegacyResultCode: resultCode is out of range: 24"));
  response.Result = 0xFFFFFFFF;
  EXPECT_EQ(response.GetLegacyResultCode(), L"");
  EXPECT_TRUE(capture.Contains(L"ResponseMessage::GetLegacyResultCode: resultCode is out of range: 4294967295"));
  EXPECT_EQ(response.ToString().substr(0, 42), L"Result Unknown result code: 4294967295, Ro");
}

} // namespace SupportSessionMessageTests
