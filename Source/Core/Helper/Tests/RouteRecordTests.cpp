// The route request to the route provider and its answer with the legacy text form.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Route/RequestRouteRequestData.h"
#include "Core/Helper/Route/RequestRouteResponseData.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <stdexcept>
#include <vector>

namespace RouteRecordTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::RequestRouteRequestData;
using kxhelper::RequestRouteResponseData;

std::vector<uint8_t> ParamIds(const BCommand& command)
{
  std::vector<uint8_t> ids;
  for (const auto& entry : command.GetParams())
    ids.push_back(entry.first);
  return ids;
}

TEST(RouteRecordRequest, EmptyRequestCarriesOnlyTheClientInfo)
{
  const BCommand command = RequestRouteRequestData().ToBCommand();
  EXPECT_EQ(command.GetCommandType(), 1);
  EXPECT_EQ(command.GetCommandClass(), 76);
  EXPECT_EQ(ParamIds(command), std::vector<uint8_t>({9, 254}));
}

TEST(RouteRecordRequest, FullRequestRoundTrips)
{
  boost::uuids::uuid key{};
  key.data[15] = 1; // first eight bytes zero: still not nil
  kxhelper::SmartAccessData smartAccess;
  smartAccess.SetAccess(2);
  smartAccess.SetSessionSecret(Tuple({9}));
  kxhelper::ClientVersionInfo clientInfo;
  clientInfo.SetClientId(77);

  RequestRouteRequestData request;
  request.SetControlID(L"123456789");
  request.SetConnectionMode(3);
  request.SetActionId(-4);
  request.SetClientType(L"full");
  request.SetTargetId(5);
  request.SetRAApiData(Tuple({1, 2}));
  request.SetRAApiKey(key);
  request.SetSmartAccess(smartAccess);
  request.SetClientInfo(clientInfo);
  request.SupportsLimiter = true;
  request.CBFeatures.With(kxhelper::CBFeature::LimiterBar);

  BCommand command;
  command.DeserializeFromByteArray(request.ToBCommand().Serialize());
  EXPECT_EQ(ParamIds(command), std::vector<uint8_t>({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 254}));
  EXPECT_EQ(command.GetParamString(1).second, L"123456789");
  EXPECT_EQ(command.GetParamUInt(2).second, 3u);
  EXPECT_EQ(command.GetParamInt(3).second, -4);
  EXPECT_EQ(command.GetParamString(5).second, L"full");
  EXPECT_EQ(command.GetParamInt(6).second, 5);
  EXPECT_EQ(ToBytes(command.GetParam(7)), Bytes({1, 2}));
  EXPECT_EQ(command.GetParamGuid(8).second, key);
  BCommand nested;
  nested.DeserializeFromByteArray(command.GetParam(9));
  EXPECT_EQ(nested.GetParamUInt(6).second, 77u);
  nested.DeserializeFromByteArray(command.GetParam(10));
  EXPECT_EQ(nested.GetCommandClass(), 88);
  EXPECT_EQ(nested.GetCommandType(), 2);
  EXPECT_EQ(ToBytes(nested.GetParam(5)), Bytes({9}));
  EXPECT_EQ(ToBytes(command.GetParam(11)), Bytes({1}));
  EXPECT_EQ(ToBytes(command.GetParam(12)), Bytes({1}));
}

TEST(RouteRecordRequest, LogText)
{
  boost::uuids::uuid key{};
  key.data[0] = 0xAB;
  RequestRouteRequestData request;
  request.SetControlID(L"42");
  request.SetConnectionMode(1);
  request.SetRAApiData(Tuple({1, 2, 3}));
  request.SetRAApiKey(key);
  kxhelper::SmartAccessData smartAccess;
  smartAccess.SetPaswwordMD5HashB64Enc(L"hash");
  request.SetSmartAccess(smartAccess);
  EXPECT_EQ(request.ToString(),
            L"RequestRouteRequestDataControlID=42 ConnectionMode=1 ActionId=0 ClientType= TargetId=0 "
            L"RAApiData={3 bytes} RAApiKey=ab000000-0000-0000-0000-000000000000  KXVersion:0.0.0 MID: ClientId:0 "
            L"PreferredRouter: TerminalServerUserId:0 SourceId:0 SmartAccessData Access=0 Account=0 TargetBuddy=0 "
            L"PaswwordMD5HashB64Enc=******** SessionSecret=******** SessionId=0 SupportsLimiter=0 "
            L"CBFeatures=[no flag set]");
}

BCommand GrantedAnswer()
{
  BCommand answer(2);
  answer.AddParamUInt(1, 0);
  answer.AddParamString(2, L"10.1.2.3");
  answer.AddParamInt(3, 30);
  answer.AddParamUInt(4, 1000);
  answer.AddParamInt(5, 7);
  answer.AddParamInt(6, 123);
  answer.AddParamBool(8, true);
  answer.AddParamUInt(9, 11);
  answer.AddParamInt(10, 12);
  answer.AddParamInt(11, 13);
  answer.AddParamString(12, L"lim_it");
  answer.AddParamString(13, L"example.org");
  return answer;
}

TEST(RouteRecordResponse, GrantedAnswerAndLegacyText)
{
  BCommand answer = GrantedAnswer();
  answer.AddParamByteArray(16, Tuple({5, 6}));
  answer.AddParamInt(17, 99); // not read for a granted route
  const RequestRouteResponseData response(answer);
  EXPECT_EQ(response.GetResultCode(), 0u);
  EXPECT_EQ(response.GetRouterIp(), L"10.1.2.3");
  EXPECT_EQ(response.GetTimeout(), 30);
  EXPECT_EQ(response.GetTransferRate(), 1000u);
  EXPECT_EQ(response.GetActionId(), 7);
  EXPECT_EQ(response.GetPassiveUserId(), 123);
  EXPECT_TRUE(response.GetIsClientReportingStatistics());
  EXPECT_EQ(response.GetTimeoutMessage(), 11u);
  EXPECT_EQ(response.GetLimitedStreamTypes(), 12);
  EXPECT_EQ(response.GetStreamBandwidth(), 13);
  EXPECT_EQ(response.GetStreamLimitString(), L"lim_it");
  EXPECT_EQ(response.GetDomainName(), L"example.org");
  EXPECT_EQ(ToBytes(response.GetPassiveUserPublicKey()), Bytes({5, 6}));
  EXPECT_EQ(response.GetBlockZoneRemainingTime(), 0);
  EXPECT_EQ(response.ToLegacyString(), L"CONNECT@10.1.2.3_30_1000_7_123_0__1_11_12_13_lim_it_0_0_example.org__");
  EXPECT_EQ(response.ToString(),
            L"CONNECT@RouterIp=10.1.2.3 Timeout=30 TranserRate=1000 ActionId=7 PassiveUserId=123 "
            L"IsClientReportingStatistics=1 TimeoutMessage=11 LimitedStreamTypes=12 StreamBandwidth=13 "
            L"StreamLimitString=lim_it DomainName=example.org BlockZoneRemainingTime=0 PassiveUserPublicKey={2 bytes}");
}

TEST(RouteRecordResponse, RefusedAnswers)
{
  BCommand notFound(2);
  notFound.AddParamUInt(1, 6);
  notFound.AddParamString(2, L"10.1.2.3");
  const RequestRouteResponseData response(notFound);
  EXPECT_EQ(response.GetResultCode(), 6u);
  EXPECT_EQ(response.GetRouterIp(), L"");
  EXPECT_EQ(response.ToLegacyString(), L"NOROUTE_IdNotFound");

  BCommand block(2);
  block.AddParamUInt(1, 8);
  block.AddParamInt(17, 120);
  EXPECT_EQ(RequestRouteResponseData(block).ToLegacyString(), L"NOROUTE_TimeoutBlock_120");
  EXPECT_EQ(RequestRouteResponseData(block).GetBlockZoneRemainingTime(), 120);

  BCommand unnamed(2);
  unnamed.AddParamUInt(1, 33);
  EXPECT_EQ(RequestRouteResponseData(unnamed).ToLegacyString(), L"");
  EXPECT_EQ(RequestRouteResponseData(unnamed).ToString().substr(0, 10), L"@RouterIp=");
}

TEST(RouteRecordResponse, TokenIsKeptWithAnyResult)
{
  boost::uuids::uuid id{};
  id.data[3] = 3;
  BCommand answer(2);
  answer.AddParamUInt(1, 5);
  answer.AddParamByteArray(18, Tuple({1, 2, 3}));
  answer.AddParamGuid(19, id);
  const RequestRouteResponseData response(answer);
  EXPECT_EQ(ToBytes(response.GetAuthToken()), Bytes({1, 2, 3}));
  EXPECT_EQ(response.GetAuthTokenGuid(), id);
}

TEST(RouteRecordResponse, ResultNames)
{
  const struct
  {
    uint32_t code;
    const wchar_t* name;
  } cases[] = {
      {0, L"CONNECT"},
      {1, L"BLOCKED"},
      {2, L"NOROUTE_NoControlSupport"},
      {3, L"NOROUTE_DatabaseError"},
      {4, L""},
      {6, L"NOROUTE_IdNotFound"},
      {8, L"NOROUTE_TimeoutBlock"},
      {9, L"NOROUTE_ExcessiveUse"},
      {11, L"NOROUTE_ControlIDNotFound"},
      {14, L"NOROUTE_NoServer"},
      {15, L"NOROUTE_LoggedOut"},
      {16, L"NOROUTE_NotAllowed"},
      {17, L"NOROUTE_KeepAliveLost"},
      {19, L"NOROUTE_UsageLimitReachedAccountRequired"},
      {20, L"NOROUTE_RAApiProviderNotAvailable"},
      {21, L"NOROUTE_RAApiEncryptionError"},
      {22, L"NOROUTE_RAApiRequestExpired"},
      {23, L"NOROUTE_RAApiRequestErrorDateTimeFormat"},
      {24, L"NOROUTE_SmartAccessDenied"},
      {25, L"NOROUTE_InvalidRequest"},
      {26, L"NOROUTE_ConditionalAccessRuleProviderNotAvailable"},
      {27, L"NOROUTE_ConditionalAccessDenied"},
      {28, L"NOROUTE_ConditionalAccessProviderReturnedError"},
      {29, L"NOROUTE_RemoteAccessConnectionDenied"},
      {30, L""},
      {32, L"NOROUTE_ConditionalAccessRuleMissingInACompany"},
      {0xFFFFFFFF, L""},
  };
  for (const auto& c : cases)
  {
    BCommand answer(2);
    answer.AddParamUInt(1, c.code);
    if (c.code == 0)
      answer = GrantedAnswer();
    if (c.code == 8)
      answer.AddParamInt(17, 1);
    EXPECT_EQ(RequestRouteResponseData::GetResultName(c.code), c.name) << c.code;
    EXPECT_EQ(RequestRouteResponseData(answer).ToLegacyString().substr(0, std::wcslen(c.name)), c.name) << c.code;
  }
}

TEST(RouteRecordResponse, IncompleteAnswersThrow)
{
  BCommand noResult(2);
  noResult.AddParamString(2, L"10.1.2.3");
  BCommand noDomain = GrantedAnswer();
  noDomain.RemoveParam(13);
  BCommand blockWithoutTime(2);
  blockWithoutTime.AddParamUInt(1, 8);

  const struct
  {
    const BCommand* answer;
    const char* text;
    bool logged;
  } cases[] = {
      {&noResult, "RequestRouteResponseData: Deserialization of BCommand failed due to missing result code parameter.",
       false},
      {&noDomain, "Expected parameters of the RequestRouteResponse are missing.", true},
      {&blockWithoutTime,
       "RequestRouteResponseData: Deserialization of BCommand failed due to missing BlockZoneRemainingTime parameter.",
       false},
  };
  for (const auto& c : cases)
  {
    zeliotest::LogCapture capture;
    try
    {
      RequestRouteResponseData response(*c.answer);
      ADD_FAILURE() << c.text;
    }
    catch (const std::logic_error& e)
    {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(capture.Contains(L"RequestRouteResponseData::RequestRouteResponseData(): Expected parameters of the "
                               L"RequestRouteResponse are missing."),
              c.logged)
        << c.text;
  }
}

TEST(RouteRecordResponse, MalformedGrantedParametersReadAsZero)
{
  zeliotest::LogCapture capture;
  BCommand answer = GrantedAnswer();
  answer.AddParamByteArray(3, Tuple({1}));
  answer.AddParamByteArray(12, Tuple({'x', 0}));
  answer.AddParamByteArray(8, Tuple({1, 1}));
  const RequestRouteResponseData response(answer);
  EXPECT_EQ(response.GetTimeout(), 0);
  EXPECT_EQ(response.GetStreamLimitString(), L"");
  EXPECT_FALSE(response.GetIsClientReportingStatistics());
}

} // namespace RouteRecordTests
