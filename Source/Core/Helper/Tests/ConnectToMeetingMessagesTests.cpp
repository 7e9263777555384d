// The meeting connect request and its answer with the legacy result names.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Meeting/ConnectToMeetingMessages.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace ConnectToMeetingMessagesTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ConnectToMeetingMessages::Request;
using kxhelper::ConnectToMeetingMessages::Response;

std::vector<uint8_t> ParamIds(const BCommand& command)
{
  std::vector<uint8_t> ids;
  for (const auto& entry : command.GetParams())
    ids.push_back(entry.first);
  return ids;
}

Request FullRequest()
{
  Request request;
  request.MeetingCompatibilityFlags = 3;
  request.MeetingID = kxhelper::MeetingIdentifier(12345678);
  request.ClientInfo.SetClientId(99);
  request.AccountID = 5;
  request.MeetingType = 2;
  request.MeetingPasswordSalt = 0xAABBCCDD;
  request.MeetingPasswordHash = Tuple({1, 2, 3});
  request.AccountSessionID = 6;
  request.AccountSessionBlob = Tuple({4});
  request.AccountSessionExtraBlob = Tuple({5, 6});
  request.UseAzureInfrastructure = true;
  return request;
}

TEST(MeetingConnectRequest, MinimalRequestWritesOnlyTheFixedParameters)
{
  const BCommand command = Request().ToBCommand();
  EXPECT_EQ(command.GetCommandType(), 1);
  EXPECT_EQ(command.GetCommandClass(), 99);
  EXPECT_EQ(ParamIds(command), std::vector<uint8_t>({1, 2, 3, 254}));
}

TEST(MeetingConnectRequest, FullRequestRoundTripsThroughTheWire)
{
  const Request request = FullRequest();
  BCommand command;
  command.DeserializeFromByteArray(request.ToBCommand().Serialize());

  EXPECT_EQ(ParamIds(command), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254}));
  EXPECT_EQ(command.GetParamUInt(1).second, 3u);
  EXPECT_EQ(command.GetParamString(2).second, L"m123-456-78");
  BCommand clientInfo;
  clientInfo.DeserializeFromByteArray(command.GetParam(3));
  EXPECT_EQ(clientInfo.GetCommandClass(), 88);
  EXPECT_EQ(clientInfo.GetParamUInt(6).second, 99u);
  EXPECT_EQ(command.GetParamUInt(4).second, 5u);
  EXPECT_EQ(command.GetParamUInt(5).second, 2u);
  EXPECT_EQ(command.GetParamUInt(6).second, 0xAABBCCDDu);
  EXPECT_EQ(ToBytes(command.GetParam(7)), Bytes({1, 2, 3}));
  EXPECT_EQ(command.GetParamUInt(8).second, 6u);
  EXPECT_EQ(ToBytes(command.GetParam(9)), Bytes({4}));
  EXPECT_EQ(ToBytes(command.GetParam(10)), Bytes({5, 6}));
  EXPECT_EQ(ToBytes(command.GetParam(11)), Bytes({1}));
}

TEST(MeetingConnectRequest, MeetingTypeZeroIsStillSent)
{
  Request request;
  request.MeetingType = 0;
  EXPECT_TRUE(request.ToBCommand().HasParam(5));
}

TEST(MeetingConnectRequest, LogLine)
{
  Request request = FullRequest();
  EXPECT_EQ(request.ToString(),
            L"MeetingCompatibilityFlags:3, MeetingID:m123-456-78,  KXVersion:0.0.0 MID: ClientId:99 PreferredRouter: "
            L"TerminalServerUserId:0 SourceId:0, AccountID:5, MeetingType:2, AccountSessionID:6, "
            L"UseAzureInfrastructure:1");
  request.MeetingType.reset();
  request.UseAzureInfrastructure = false;
  EXPECT_NE(request.ToString().find(L"MeetingType:Not set, AccountSessionID:6, UseAzureInfrastructure:0"),
            std::wstring::npos);
}

BCommand Answer(uint8_t commandClass)
{
  return BCommand(2, commandClass, nullptr);
}

TEST(MeetingConnectResponse, GrantedAnswerReadsEveryParameter)
{
  BCommand answer = Answer(99);
  answer.AddParamUInt(1, 0);
  answer.AddParamString(2, L"10.0.0.1");
  answer.AddParamInt(3, -5);
  answer.AddParamUInt(4, 7);
  answer.AddParamInt(5, 8);
  answer.AddParamString(6, L"m123-456-78");
  answer.AddParamUInt(7, 9);
  answer.AddParamInt(9, 10);
  answer.AddParamInt(10, 11);
  answer.AddParamUInt(11, 12);
  answer.AddParamString(12, L"limit");
  answer.AddParamBool(13, true);
  answer.AddParamString(14, L"router-a");
  answer.AddParamVectorOfString(16, {L"a.example", L"b.example"});

  BCommand received;
  received.DeserializeFromByteArray(answer.Serialize());
  const Response response(received);
  EXPECT_EQ(response.Result, 0u);
  EXPECT_EQ(response.RouterIp, L"10.0.0.1");
  EXPECT_EQ(response.Timeout, -5);
  EXPECT_EQ(response.TimeoutMessage, 7u);
  EXPECT_EQ(response.ActionId, 8);
  EXPECT_EQ(response.MeetingID, L"m123-456-78");
  EXPECT_EQ(response.AccessKey, 9u);
  EXPECT_EQ(response.LimitedStreamTypes, 10);
  EXPECT_EQ(response.StreamBandwidth, 11);
  EXPECT_EQ(response.MeetingPasswordSalt, 12u);
  EXPECT_EQ(response.StreamLimit, L"limit");
  EXPECT_TRUE(response.ReportingStatistics);
  EXPECT_EQ(response.CurrentRouterName, L"router-a");
  EXPECT_EQ(response.WormholeDNSNames, std::vector<std::wstring>({L"a.example", L"b.example"}));
  EXPECT_EQ(response.GetLegacyResultCode(), L"CONNECT");
  EXPECT_EQ(response.ToString(),
            L"Result CONNECT, RouterIp 10.0.0.1, Timeout -5, TimeoutMessage 7, ActionId 8, MeetingID m123-456-78, "
            L"AccessKey 9, LimitedStreamTypes 10, StreamBandwidth 11, MeetingPasswordSalt 12, StreamLimit limit, "
            L"ReportingStatistics 1, CurrentRouterName router-a, WormholeDNSNames a.example,b.example");
}

TEST(MeetingConnectResponse, MalformedGrantedParametersReadAsZeroOrEmpty)
{
  zeliotest::LogCapture capture;
  BCommand answer = Answer(99);
  answer.AddParamUInt(1, 0);
  answer.AddParamByteArray(2, Tuple({'a', 0})); // no terminating NUL unit
  answer.AddParamByteArray(3, Tuple({1, 2}));
  answer.AddParamByteArray(13, Tuple({1, 1}));
  answer.AddParamByteArray(16, Tuple({9, 0, 0, 0, 1})); // element runs past the end
  const Response response(answer);
  EXPECT_EQ(response.RouterIp, L"");
  EXPECT_EQ(response.Timeout, 0);
  EXPECT_FALSE(response.ReportingStatistics);
  EXPECT_TRUE(response.WormholeDNSNames.empty());
}

TEST(MeetingConnectResponse, RefusedAnswerReadsOnlyTheResult)
{
  BCommand answer = Answer(99);
  answer.AddParamUInt(1, 12);
  answer.AddParamString(2, L"10.0.0.1");
  const Response response(answer);
  EXPECT_EQ(response.Result, 12u);
  EXPECT_EQ(response.RouterIp, L"");
  EXPECT_EQ(response.GetLegacyResultCode(), L"NOROUTE_MeetingIdNotFound");
  EXPECT_EQ(response.ToString(), L"Result NOROUTE_MeetingIdNotFound");
}

TEST(MeetingConnectResponse, ShortResultParameterReadsAsGranted)
{
  BCommand answer = Answer(99);
  answer.AddParamByteArray(1, Tuple({12, 0}));
  EXPECT_EQ(Response(answer).Result, 0u);
}

TEST(MeetingConnectResponse, WrongAnswersThrowAfterLogging)
{
  BCommand wrongClass = Answer(98);
  wrongClass.AddParamUInt(1, 0);
  BCommand wrongType(3, 99, nullptr);
  wrongType.AddParamUInt(1, 0);
  const BCommand noResult = Answer(99);

  for (const BCommand* answer : std::initializer_list<const BCommand*>{&wrongClass, &wrongType, &noResult})
  {
    zeliotest::LogCapture capture;
    try
    {
      Response response(*answer);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
      EXPECT_STREQ(e.what(), "ConnectToMeetingMessages::Response::Deserialization error");
    }
    EXPECT_TRUE(capture.Contains(L"Response:: invalid command " + answer->ToString()));
  }
}

TEST(MeetingConnectResponse, LegacyNames)
{
  const struct
  {
    uint32_t result;
    const wchar_t* name;
  } cases[] = {
      {0, L"CONNECT"},
      {1, L"NOROUTE_IdNotFound"},
      {2, L"NOROUTE_InvalidAccount"},
      {3, L"NOROUTE_DatabaseError"},
      {4, L"NOROUTE_ExcessiveUse"},
      {5, L""},
      {10, L"NOROUTE_MeetingRequiresZelioClient"},
      {11, L"NOROUTE_MeetingIncompatibleVersion"},
      {12, L"NOROUTE_MeetingIdNotFound"},
      {13, L"NOROUTE_MeetingOver"},
      {16, L""},
      {17, L"NOROUTE_InvalidParameters"},
  };
  zeliotest::LogCapture capture;
  for (const auto& c : cases)
  {
    Response response;
    response.Result = c.result;
    EXPECT_EQ(response.GetLegacyResultCode(), c.name) << c.result;
  }
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(MeetingConnectResponse, ResultOutOfRangeHasNoNameAndIsLogged)
{
  zeliotest::LogCapture capture;
  Response response;
  response.Result = 18;
  EXPECT_EQ(response.GetLegacyResultCode(), L"");
  EXPECT_TRUE(capture.Contains(L"Response::GetLegacyResultCode: resultCode out of range: 18"));
  response.Result = 0xFFFFFFFF;
  EXPECT_EQ(response.GetLegacyResultCode(), L"");
  EXPECT_TRUE(capture.Contains(L"Response::GetLegacyResultCode: resultCode out of range: -1"));
}

} // namespace ConnectToMeetingMessagesTests
