// The keep-alive command handler: connect steps, the identify limit, the router ping with its
// answer timeout and next ping, buddy commands, and routed commands with their length checks.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/Settings/SettingsKeyTables.h"
#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"
#include "Core/Network/DadiVor/KeepAlive/CProcessCommandHandlerKeepAlive.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveChannel.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveRemoteSession.h"
#include "Core/Network/DadiVor/Tests/KeepAliveTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace DadiVorTests
{
namespace KeepAliveCommandHandlerTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::minutes;
using boost::posix_time::seconds;
using kxdadivor::CProcessCommandHandlerKeepAlive;
using kxhelper::BCommand;
using kxhelper::CCommand;

constexpr uint32_t OwnID = 1234567;
constexpr uint32_t ServerID = 777;

// The BCommand inside a plain CMD_BUDDY command, and its buddy header fields.
struct Buddy
{
  uint8_t flag;
  uint32_t first;
  uint32_t second;
  BCommand command;
};

Buddy ReadBuddy(const CCommand& command)
{
  EXPECT_EQ(command.type, kxhelper::CMD_BUDDY);
  Buddy buddy{command.GetData()[0], kxhelper::LittleEndian::Read<uint32_t>(command.GetData() + 4),
              kxhelper::LittleEndian::Read<uint32_t>(command.GetData() + 8), BCommand()};
  buddy.command.Deserialize(command.GetData() + 24, command.length - 24);
  return buddy;
}

CCommand BuddyOf(BCommand command)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  return CCommand(kxhelper::CMD_BUDDY, bytes.get<1>().get(), bytes.get<0>());
}

CCommand Pong(uint32_t kind, const std::vector<uint32_t>& hops)
{
  BCommand pong(CProcessCommandHandlerKeepAlive::BuddyTypePingRouter);
  pong.SetCommandClass(CProcessCommandHandlerKeepAlive::BuddyClassRouter);
  pong.AddParamUInt(1, kind);
  pong.AddParamVectorOfUInt(4, hops);
  return BuddyOf(pong);
}

CCommand RouteToClient(uint32_t target, uint8_t type, uint16_t announced, size_t dataLength)
{
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  writer.Write(target);
  writer.Write(type);
  writer.Write(uint8_t{0});
  writer.Write(announced);
  for (size_t i = 0; bytes.size() < dataLength; ++i)
    bytes.push_back(static_cast<unsigned char>(i));
  bytes.resize(dataLength);
  return CCommand(kxhelper::CMD_ROUTE_CMD_TO_CLIENT, bytes.data(), bytes.size());
}

class KeepAliveHandlerTest : public ::testing::Test
{
protected:
  KeepAliveHandlerTest()
  {
    settings->SetInt(kxhelper::SettingsKeys::ClientID, OwnID);
    kxdadivor::SetAsioSettings(settings);
    kxdadivor::SetAsioStatistics(statistics);
    remote->SetClientID(ServerID);
    handler = MakeHandler(true);
  }
  ~KeepAliveHandlerTest() override
  {
    OnStrand([this]() { handler->CancelTimers(); });
    clock->RunReady();
    OnStrand();
    handler.reset();
    kxdadivor::CKeepAliveChannel::SetInstance(nullptr);
    kxdadivor::SetAsioSettings({});
    kxdadivor::SetAsioStatistics({});
  }

  std::unique_ptr<CProcessCommandHandlerKeepAlive> MakeHandler(bool withPingCallback)
  {
    auto record = [this](const std::string& name) {
      return [this, name](const boost::shared_ptr<kxdadivor::IRemoteSession>& session) {
        EXPECT_EQ(session, remote);
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(name);
      };
    };
    return std::make_unique<CProcessCommandHandlerKeepAlive>(
        *remote, record("connected"), record("ended"), record("failed"),
        withPingCallback ? record("pingTimedOut") : CProcessCommandHandlerKeepAlive::SessionCallback(),
        record("identified"), clock);
  }
  void OnStrand(const std::function<void()>& step = {}) { RunOnStrand(remote->GetStrand(), step); }
  void Advance(const boost::posix_time::time_duration& duration)
  {
    clock->Advance(duration);
    OnStrand();
  }
  void Receive(const CCommand& command)
  {
    OnStrand([&]() {
      handler->ProcessGatewayCommand(command, kxhelper::CarrierType::Router, kxdadivor::IProcessCommandHandler::NoAck);
    });
  }
  void Connect(kxdadivor::ConnectResult result = kxdadivor::ConnectResult::Connected)
  {
    OnStrand([&]() { handler->HandleKeepAliveConnect(result, remote); });
  }
  std::vector<std::string> Calls()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  std::vector<CCommand> SentOfType(uint16_t type)
  {
    std::vector<CCommand> found;
    for (const CCommand& command : remote->GetSentCommands())
      if (command.type == type)
        found.push_back(command);
    return found;
  }

  boost::shared_ptr<kxdadivor::AsioSettings> settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
  boost::shared_ptr<kxdadivor::CAsioStatistics> statistics = boost::make_shared<kxdadivor::CAsioStatistics>();
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<FakeKeepAliveRemoteSession> remote = boost::make_shared<FakeKeepAliveRemoteSession>(5);
  std::unique_ptr<CProcessCommandHandlerKeepAlive> handler;
  std::mutex mutex;
  std::vector<std::string> calls;
};

TEST_F(KeepAliveHandlerTest, ConnectSendsIdentifyAndKeepAliveRequest)
{
  Connect();
  const auto identify = SentOfType(kxhelper::CMD_IDENTIFY);
  ASSERT_EQ(identify.size(), 1u);
  ASSERT_EQ(identify[0].length, 32u);
  EXPECT_EQ(kxhelper::LittleEndian::Read<uint32_t>(identify[0].GetData()), OwnID);
  const auto request = SentOfType(kxhelper::CMD_REQUESTKEEPALIVE2);
  ASSERT_EQ(request.size(), 1u);
  const std::vector<unsigned char> expected = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0,    0,    0,    0,    0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(request[0].GetData(), request[0].GetData() + request[0].length), expected);
  for (const auto& carrierType : remote->GetSentCarrierTypes())
    EXPECT_EQ(carrierType, kxhelper::CarrierType::BestCarrier);
  // The failure callback is gone after a success.
  OnStrand([this]() { handler->HandleKeepAliveConnectFailed(remote); });
  EXPECT_EQ(Calls(), std::vector<std::string>{"connected"});

  // The anonymous connection's steps.
  OnStrand([this]() {
    handler->SendIdentify(true);
    handler->SendRequestKeepAlive(1);
  });
  EXPECT_EQ(kxhelper::LittleEndian::Read<uint32_t>(SentOfType(kxhelper::CMD_IDENTIFY).at(1).GetData()), 0u);
  EXPECT_EQ(SentOfType(kxhelper::CMD_REQUESTKEEPALIVE2).at(1).GetData()[8], 1u);
}

TEST_F(KeepAliveHandlerTest, ConnectFailureAndEndingSession)
{
  zeliotest::LogCapture log;
  Connect(kxdadivor::ConnectResult::Failed);
  EXPECT_TRUE(
      log.Contains(L"CProcessCommandHandlerKeepAlive[5]::HandleKeepAliveConnect(): Connect to KeepAliveServer failed"));
  // After a failure, connected, ping-timed-out and ended are gone.
  OnStrand([this]() {
    handler->HandleKeepAliveConnectSuccess(remote);
    handler->HandleRouterPingTimedOut(remote);
    handler->RemoteSessionEnded({}, false);
  });
  EXPECT_EQ(Calls(), std::vector<std::string>{"failed"});
  EXPECT_EQ(remote->GetDisconnectReasons(), std::vector<int32_t>{11});

  // A session whose router carrier is ending sends nothing and starts no timer.
  remote->routerCarrierEnding = true;
  handler = MakeHandler(true);
  Connect();
  EXPECT_TRUE(remote->GetSentCommands().empty());
  EXPECT_TRUE(
      log.Contains(L"CProcessCommandHandlerKeepAlive[5]::HandleKeepAliveConnect(): RemoteSession is already ending"));
  EXPECT_EQ(clock->PendingWaitCount(), 0u);
}

TEST_F(KeepAliveHandlerTest, ServerThatNeverIdentifiesIsEndedAfter15Seconds)
{
  zeliotest::LogCapture log;
  Connect();
  Advance(seconds(14));
  EXPECT_TRUE(remote->GetEndCarriersCalls().empty());
  Advance(seconds(1));
  EXPECT_EQ(remote->GetEndCarriersCalls(), std::vector<bool>{true});
  EXPECT_TRUE(log.Contains(
      L"CProcessCommandHandlerKeepAlive[5]::HandleInitializeTimer(): Initialize took more than 15 seconds"));
}

TEST_F(KeepAliveHandlerTest, RefusedIdentificationStillCancelsLimitAndStartsPing)
{
  Connect();
  Advance(milliseconds(14900));
  // Shorter than 20 bytes: the base refuses it.
  Receive(CommandOfSize(8, kxhelper::CMD_IDENTIFY));
  Advance(seconds(1));
  EXPECT_TRUE(remote->GetEndCarriersCalls().empty());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"connected", "identified"}));

  const auto pings = SentOfType(kxhelper::CMD_BUDDY);
  ASSERT_EQ(pings.size(), 1u);
  const Buddy ping = ReadBuddy(pings[0]);
  EXPECT_EQ(ping.flag, 0u);
  EXPECT_EQ(ping.first, OwnID);
  EXPECT_EQ(ping.second, 0u);
  EXPECT_EQ(ping.command.GetCommandType(), 35u);
  EXPECT_EQ(ping.command.GetCommandClass(), 3u);
  EXPECT_EQ(ping.command.GetParamUInt(1).second, 1u);
  EXPECT_EQ(ping.command.GetParamUInt(3).second, OwnID);
  EXPECT_EQ(ping.command.GetParamVectorOfUInt(4).second, std::vector<uint32_t>{OwnID});
}

TEST_F(KeepAliveHandlerTest, PongInTimeSchedulesNextPingIn30Minutes)
{
  zeliotest::LogCapture log;
  Receive(CommandOfSize(32, kxhelper::CMD_IDENTIFY));
  Advance(milliseconds(5900));
  Receive(Pong(2, {11, 22}));
  EXPECT_TRUE(log.Contains(L"CProcessCommandHandlerKeepAlive[5]::CmdPingRouter: Router Pong Received with following "
                           L"Hops: 11 22, Time 5900 ms"));
  Advance(seconds(1));
  EXPECT_EQ(Calls(), std::vector<std::string>{"identified"});
  Advance(minutes(30) - seconds(2));
  EXPECT_EQ(SentOfType(kxhelper::CMD_BUDDY).size(), 1u);
  Advance(seconds(1));
  EXPECT_EQ(SentOfType(kxhelper::CMD_BUDDY).size(), 2u);

  // The router's own answer (class 7, type 12) does the same and completes its acknowledgement.
  kxrcmd::AckResult result = kxrcmd::AckNotHandled;
  kxdadivor::ReceivedRouterBCmd record;
  record.SenderID = 41;
  record.Ack = kxhelper::CRCmdAck::MakeAck([&](kxhelper::RCmdAckContent& content) { result = content.result; });
  Advance(seconds(2));
  OnStrand([&]() { handler->RCmdPingRouterResponse(record); });
  EXPECT_EQ(result, kxrcmd::AckSuccess);
  EXPECT_TRUE(log.Contains(L"CProcessCommandHandlerKeepAlive[5]::RCmdPingRouter: Router Pong received from 41, Time "
                           L"2000 ms"));
  Advance(seconds(10));
  EXPECT_EQ(Calls(), std::vector<std::string>{"identified"});
}

TEST_F(KeepAliveHandlerTest, UnansweredPingTimesOutAfter6Seconds)
{
  zeliotest::LogCapture log;
  Receive(CommandOfSize(32, kxhelper::CMD_IDENTIFY));
  // An unknown kind and a broken hop list leave the timer running.
  Receive(Pong(3, {1}));
  BCommand broken(35);
  broken.SetCommandClass(3);
  broken.AddParamUInt(1, 2);
  const unsigned char badHops[] = {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  broken.AddParam(4, badHops, sizeof(badHops));
  Receive(BuddyOf(broken));
  EXPECT_TRUE(
      log.Contains(L"CProcessCommandHandlerKeepAlive[5]::CmdPingRouter(): Unknown RCommand-Type: 3, ClientID 777"));
  EXPECT_TRUE(log.ContainsSubstring(L"CProcessCommandHandlerKeepAlive[5]::CmdPingRouter(): Caught exception while "
                                    L"retrieving PingRouterParam_Hops: "));
  Advance(milliseconds(5999));
  EXPECT_EQ(Calls(), std::vector<std::string>{"identified"});
  Advance(milliseconds(1));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"identified", "pingTimedOut"}));
  EXPECT_TRUE(log.Contains(L"ProcessCommandHandlerKeepAlive[5]::HandleRouterPingTimedOut(): Router ping timed out. "
                           L"ClientID 777. Ending session!"));
  EXPECT_TRUE(remote->GetDisconnectReasons().empty());
}

TEST_F(KeepAliveHandlerTest, SecondIdentificationReplacesThePingTimerAndEmptyCallbackEndsSession)
{
  handler = MakeHandler(false);
  Receive(CommandOfSize(32, kxhelper::CMD_IDENTIFY));
  Advance(seconds(4));
  Receive(CommandOfSize(32, kxhelper::CMD_IDENTIFY));
  Advance(seconds(3));
  EXPECT_TRUE(remote->GetDisconnectReasons().empty());
  Advance(seconds(3));
  EXPECT_EQ(remote->GetDisconnectReasons(), std::vector<int32_t>{11});
  // More than three hops is reported, and the pong is still taken.
  zeliotest::LogCapture log;
  Receive(CommandOfSize(32, kxhelper::CMD_IDENTIFY));
  Receive(Pong(2, {1, 2, 3, 4}));
  EXPECT_TRUE(log.Contains(L"CProcessCommandHandlerKeepAlive[5]::CmdPingRouter(): More than 3 Hops to Router. Cancel "
                           L"Connection. ClientID: 777"));
  Advance(seconds(7));
  EXPECT_EQ(remote->GetDisconnectReasons().size(), 1u);
}

TEST_F(KeepAliveHandlerTest, OtherBuddyCommandsAreLoggedAndDropped)
{
  zeliotest::LogCapture log;
  Receive(CCommand(kxhelper::CMD_BUDDY, "\x01\x02", 2));
  EXPECT_TRUE(log.Contains(L"CProcessCommandHandlerKeepAlive[5]::ReceivedCmdBuddy(): Deserialize failed. Dump:\n" +
                           kxhelper::HexDump(reinterpret_cast<const unsigned char*>("\x01\x02"), 2)));
  BCommand otherType(9);
  otherType.SetCommandClass(3);
  Receive(BuddyOf(otherType));
  EXPECT_TRUE(log.Contains(
      L"CProcessCommandHandlerKeepAlive[5]::ReceivedCmdBuddy(): Received Buddy Cmd. CommandType: 9, ClientID 777"));
  BCommand otherClass(35);
  otherClass.SetCommandClass(4);
  Receive(BuddyOf(otherClass));
  EXPECT_TRUE(log.Contains(L"CProcessCommandHandlerKeepAlive[5]::ReceivedCmdBuddy(): Unexpected CommandClass: 4, "
                           L"CommandType: 35, ClientID: 777"));
  Receive(CCommand(kxhelper::CMD_TIMEOUT));
  EXPECT_EQ(remote->GetEndCarriersCalls(), std::vector<bool>{true});
  OnStrand([this]() { handler->RemoteSessionEnded({}, false); });
  EXPECT_EQ(Calls(), std::vector<std::string>{"ended"});
}

TEST_F(KeepAliveHandlerTest, RouteToClientLengthChecks)
{
  const auto target = boost::make_shared<FakeKeepAliveRemoteSession>(
      900000101, kxdadivor::SessionType_KeepAliveConnection, kxdadivor::Dir_Incoming);
  target->SetClientID(4242);
  kxdadivor::RemoteSessionManager::AddRemoteSession(target);
  struct Case
  {
    size_t dataLength;
    const wchar_t* refusal;
  };
  const std::vector<Case> cases = {
      {18, nullptr},
      {17, L"command is too short for length"},
      {19, L"command is too short for length"},
      {7, L"command is too short for struct"},
  };
  for (const Case& testCase : cases)
  {
    zeliotest::LogCapture log;
    const size_t before = target->GetSentCommands().size();
    Receive(RouteToClient(4242, 99, 10, testCase.dataLength));
    if (testCase.refusal)
    {
      EXPECT_TRUE(
          log.Contains(std::wstring(L"CProcessCommandHandlerKeepAlive[5]::CmdRouteCmdToClientCheckIntegrity(): ") +
                       testCase.refusal))
          << testCase.dataLength;
      EXPECT_EQ(target->GetSentCommands().size(), before);
      continue;
    }
    const auto sent = target->GetSentCommands();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().type, 99u);
    ASSERT_EQ(sent.back().length, 10u);
    EXPECT_EQ(sent.back().GetData()[0], 0u);
    EXPECT_EQ(sent.back().GetData()[9], 9u);
  }
  EXPECT_EQ(statistics->GetCounter(9), 1u);
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*target);
}

TEST_F(KeepAliveHandlerTest, RouteToUnknownClientAnswersNoRouteOverTheChannel)
{
  auto channel = std::make_unique<FakeKeepAliveChannel>();
  FakeKeepAliveChannel* installed = channel.get();
  kxdadivor::CKeepAliveChannel::SetInstance(std::move(channel));
  zeliotest::LogCapture log;
  Receive(RouteToClient(5151, 77, 3, 11));
  EXPECT_TRUE(log.Contains(
      L"CProcessCommandHandlerKeepAlive[5]::CmdRouteCmdToClientNoRoute(): No KeepAliveConnection for client: 5151"));
  EXPECT_EQ(statistics->GetCounter(10), 1u);
  const auto sent = installed->GetSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].keep);
  ASSERT_EQ(sent[0].commands.size(), 1u);
  const Buddy answer = ReadBuddy(sent[0].commands[0]);
  EXPECT_EQ(answer.flag, 1u);
  EXPECT_EQ(answer.first, ServerID);
  EXPECT_EQ(answer.second, OwnID);
  EXPECT_EQ(answer.command.GetCommandType(), 34u);
  EXPECT_EQ(answer.command.GetCommandClass(), 3u);
  EXPECT_EQ(answer.command.GetParamUInt(1).second, OwnID);
  EXPECT_EQ(answer.command.GetParamUInt(2).second, 5151u);
  EXPECT_EQ(answer.command.GetParamByte(3).second, 77u);
  EXPECT_EQ(answer.command.GetParam(4).get<0>(), 3u);
}

} // namespace KeepAliveCommandHandlerTests
} // namespace DadiVorTests
