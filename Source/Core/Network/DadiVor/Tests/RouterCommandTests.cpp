// Router-command sending, send strategies and the relay of a session, over a recording
// keep-alive channel and fake sessions.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"
#include "Core/Helper/RoutedCommand/tRouterCmd.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelay.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerRelayFactoryDefault.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerSend.h"
#include "Core/Network/DadiVor/RouterCommand/CRouterCommandHandlerSendHelper.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveChannel.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace DadiVorTests
{

namespace
{

using kxhelper::tRouterCmd;

constexpr uint32_t OwnId = 1000;
constexpr uint32_t PeerId = 1234;

// A handler that records what the relay delivers.
class RecordingHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;

  void ProcessRouterCmdCCmd(const kxhelper::CCommand& command, kxhelper::CarrierType, const tRouterCmd& header,
                            const boost::shared_ptr<kxhelper::CRCmdAck>& ack) override
  {
    ccommands.push_back(command);
    acksSentBeforeDelivery.push_back(ackSent());
    lastHeader = header;
    if (ack && answer)
      answer(*ack);
  }
  void RCmdStartMeeting(const kxdadivor::ReceivedRouterBCmd& record) override
  {
    bcommands.push_back(record);
    if (record.Ack && answer)
      answer(*record.Ack);
  }

  std::vector<kxhelper::CCommand> ccommands;
  std::vector<kxdadivor::ReceivedRouterBCmd> bcommands;
  std::vector<bool> acksSentBeforeDelivery;
  tRouterCmd lastHeader;
  std::function<void(kxhelper::CRCmdAck&)> answer;
  std::function<bool()> ackSent = [] { return false; };
};

tRouterCmd HeaderOf(const kxhelper::CCommand& chunk)
{
  return tRouterCmd::Read(chunk.GetData());
}

void SetFlags(kxhelper::CCommand& chunk, uint16_t flags)
{
  tRouterCmd header = HeaderOf(chunk);
  header.flags |= flags;
  header.Write(chunk.GetData());
}

// Chunks of a BCommand as a peer sends them; `flags` go on the last chunk.
std::vector<kxhelper::CCommand> BChunks(const kxhelper::BCommand& command, uint32_t target, uint32_t sender,
                                        uint16_t flags = 0, uint32_t chunkSize = 32744)
{
  std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::SerializeBCmd(
      command, target, sender, kxrcmd::AckCallback(), std::chrono::milliseconds(0), chunkSize);
  SetFlags(chunks.back(), flags);
  return chunks;
}

// The router BCommand carried by a chunk list.
kxhelper::BCommand Reassemble(const std::vector<kxhelper::CCommand>& chunks)
{
  kxrcmd::RouterCmd reassembly;
  EXPECT_TRUE(reassembly.AddCCommands(chunks));
  kxhelper::BCommand command;
  EXPECT_TRUE(reassembly.DeserializeBCmd(command));
  return command;
}

kxhelper::BCommand MeetingStart(size_t filler = 0)
{
  kxhelper::BCommand command(1);
  command.SetCommandClass(7);
  if (filler != 0)
  {
    std::vector<unsigned char> bytes(filler);
    for (size_t i = 0; i < filler; ++i)
      bytes[i] = static_cast<unsigned char>(i * 7);
    command.AddParam(9, bytes.data(), bytes.size());
  }
  return command;
}

class RouterCommandTest : public testing::Test
{
protected:
  RouterCommandTest()
  {
    kxdadivor::SetAsioStatistics(statistics);
    kxdadivor::SetAsioSettings(settings);
    settings->SetInt(L"ClientID", static_cast<int32_t>(OwnId));
    kxdadivor::InstallSendFactory();
  }
  ~RouterCommandTest() override
  {
    kxhelper::RCmdAckMap::CancelAll(false);
    kxdadivor::SetAsioSettings(nullptr);
    kxdadivor::SetAsioStatistics(nullptr);
  }

  // A session with a recording handler and the real relay.
  struct Endpoint
  {
    Endpoint(kxdadivor::Direction direction, kxdadivor::SessionType type, uint32_t clientId = 77)
      : session(boost::make_shared<FakeRemoteSession>(direction, type, 31))
      , handler(*session)
      , relay(handler)
    {
      session->SetClientID(clientId);
    }
    void Receive(const std::vector<kxhelper::CCommand>& chunks)
    {
      for (const auto& chunk : chunks)
        relay.ReceivedRouterCmd(chunk, kxhelper::CarrierType::Router, HeaderOf(chunk));
    }

    boost::shared_ptr<FakeRemoteSession> session;
    RecordingHandler handler;
    kxdadivor::CRouterCommandHandlerRelay relay;
  };

  uint64_t Counter(uint32_t counter) const { return statistics->GetCounter(counter); }

  boost::shared_ptr<kxdadivor::CAsioStatistics> statistics = boost::make_shared<kxdadivor::CAsioStatistics>();
  boost::shared_ptr<kxdadivor::AsioSettings> settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
  ScopedFakeKeepAliveChannel scoped;
  FakeKeepAliveChannel& channel = *scoped.channel;
};

using Base = kxdadivor::CRouterCommandHandlerBase;

// A send handler whose no-route path records instead of sending.
class NoRouteRecorder : public kxdadivor::CRouterCommandHandlerSend
{
public:
  NoRouteRecorder()
    : CRouterCommandHandlerSend(boost::make_shared<kxdadivor::CRouterCommandHandlerSendHelper>())
  {
  }
  void HandleNoRoutes(const tRouterCmd&, const std::vector<kxhelper::CCommand>& chunks,
                      const boost::shared_ptr<kxdadivor::CRouterCommandHandlerSendHelper>& sendHelper) override
  {
    noRoute.push_back(chunks.size());
    helperPassed = sendHelper.get();
  }
  std::vector<size_t> noRoute;
  const void* helperPassed = nullptr;
};

} // namespace

TEST_F(RouterCommandTest, ServerTargetsGoToTheChannelWholeAndOthersToNoRoute)
{
  struct Case
  {
    uint32_t target;
    uint16_t type;
    bool server;
    bool keep;
  };
  const Case cases[] = {
      {4, 1, true, false},  {6, 2, true, true},    {7, 3, true, true},   {9, 1, true, false},
      {10, 2, true, true},  {11, 1, true, false},  {12, 3, true, true},  {5, 1, false, false},
      {8, 2, false, false}, {13, 3, false, false}, {0, 1, false, false}, {PeerId, 1, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.target);
    NoRouteRecorder sender;
    const size_t before = channel.GetSent().size();
    std::vector<kxhelper::CCommand> chunks = BChunks(MeetingStart(3000), c.target, OwnId, 0, 1024);
    ASSERT_GT(chunks.size(), 2u);
    for (auto& chunk : chunks)
    {
      tRouterCmd header = HeaderOf(chunk);
      header.CommandType = c.type;
      header.Write(chunk.GetData());
    }
    sender.SendRCmd(c.target, chunks, sender.GetSendHelper());
    const auto sent = channel.GetSent();
    if (c.server)
    {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back().commands.size(), chunks.size());
      EXPECT_EQ(sent.back().keep, c.keep);
      EXPECT_TRUE(sender.noRoute.empty());
    }
    else
    {
      EXPECT_EQ(sent.size(), before);
      ASSERT_EQ(sender.noRoute.size(), 1u);
      EXPECT_EQ(sender.noRoute[0], chunks.size());
      EXPECT_EQ(sender.helperPassed, sender.GetSendHelper().get());
    }
  }
}

TEST_F(RouterCommandTest, SendRouterBCommandReachesTheChannelForServersAndClients)
{
  for (const uint32_t target : {7u, PeerId})
  {
    kxdadivor::GetSendFactory()->Create({})->SendRouterBCommand(target, MeetingStart(), kxrcmd::AckCallback(),
                                                                std::chrono::seconds(12));
    const auto sent = channel.GetSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_FALSE(sent.back().keep);
    const tRouterCmd header = HeaderOf(sent.back().commands.back());
    EXPECT_EQ(header.SenderID, OwnId);
    EXPECT_EQ(header.TargetID, target);
    EXPECT_EQ(header.flags & (tRouterCmd::SenderWaits | tRouterCmd::AnswerWithAck), 0);
    EXPECT_EQ(Reassemble(sent.back().commands), MeetingStart());
  }
  EXPECT_EQ(Counter(Base::SentRouterCommandCounter), 2u);

  // With a callback the last chunk asks for answers, and a command nobody answers completes
  // with the map's time-out.
  std::atomic<bool> done{false};
  boost::system::error_code result;
  kxdadivor::GetSendFactory()->Create({})->SendRouterBCommand(
      PeerId, MeetingStart(),
      [&](const boost::system::error_code& error, const kxhelper::BCommand&) {
        result = error;
        done = true;
      },
      std::chrono::milliseconds(1));
  const tRouterCmd header = HeaderOf(channel.GetSent().back().commands.back());
  EXPECT_EQ(header.flags & (tRouterCmd::SenderWaits | tRouterCmd::AnswerWithAck),
            tRouterCmd::SenderWaits | tRouterCmd::AnswerWithAck);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return done.load(); }));
  EXPECT_EQ(result, kxrcmd::MakeAckErrorCode(kxrcmd::AckTimeout));
}

TEST_F(RouterCommandTest, InstallingTheSendFactoryAgainReplacesIt)
{
  const std::weak_ptr<kxdadivor::CRouterCommandHandlerSendFactory> first = kxdadivor::GetSendFactory();
  kxdadivor::InstallSendFactory();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(kxdadivor::GetSendFactory());
}

TEST_F(RouterCommandTest, SenderAcceptanceBySessionKind)
{
  struct Case
  {
    kxdadivor::Direction direction;
    kxdadivor::SessionType type;
    uint32_t sender;
    bool accepted;
  };
  using namespace kxdadivor;
  const Case cases[] = {
      {Dir_Outgoing, SessionType_MainKeepAliveConnection, PeerId, true},
      {Dir_Outgoing, SessionType_KeepAliveConnection, PeerId, true},
      {Dir_Outgoing, SessionType_MainKeepAliveConnection, 41, true},
      // The router speaks only on the main keep-alive connection.
      {Dir_Outgoing, SessionType_KeepAliveConnection, 41, false},
      {Dir_Incoming, SessionType_MainKeepAliveConnection, 41, false},
      {Dir_Incoming, SessionType_RoutingSession, 41, false},
      {Dir_Incoming, SessionType_RoutingSession, PeerId, false},
      {Dir_Outgoing, SessionType_RoutingSession, PeerId, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.direction) + "/" + std::to_string(c.type) + "/" + std::to_string(c.sender));
    Endpoint end(c.direction, c.type);
    const uint64_t dropped = kxdadivor::CRouterCommandHandlerRelay::GetOfflineSenderDropCount();
    end.Receive(BChunks(MeetingStart(), OwnId, c.sender));
    EXPECT_EQ(end.handler.bcommands.size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(kxdadivor::CRouterCommandHandlerRelay::GetOfflineSenderDropCount(), dropped + (c.accepted ? 0 : 1));
  }
  EXPECT_EQ(Counter(Base::ReceivedRouterCommandCounter), std::size(cases));
  EXPECT_EQ(Counter(Base::OfflineClientCounter), 5u);
}

TEST_F(RouterCommandTest, EveryTenthDroppedChunkIsLogged)
{
  zeliotest::LogCapture capture;
  Endpoint end(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession);
  const uint64_t start = kxdadivor::CRouterCommandHandlerRelay::GetOfflineSenderDropCount();
  const std::vector<kxhelper::CCommand> chunk = BChunks(MeetingStart(), OwnId, PeerId);
  for (int i = 0; i < 25; ++i)
    end.Receive(chunk);
  const uint64_t logged = (start + 25) / 10 - start / 10;
  size_t lines = 0;
  for (const auto& line : capture.Lines())
    if (line.text.find(L"CRouterCommandHandlerRelay[31]::ReceivedRouterCmd(): Received Cmd from Offline-Client 1234 "
                       L"via RemoteSession 31 (ClientID 77), Discard ") == 0)
      ++lines;
  EXPECT_EQ(lines, logged);
}

TEST_F(RouterCommandTest, CommandForThisClientIsDeliveredAndAcknowledgedOnce)
{
  Endpoint end(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  // A three-record list in several chunks; the acknowledgement waits for all three.
  std::vector<kxhelper::CCommand> records;
  for (uint16_t i = 0; i < 3; ++i)
  {
    std::vector<unsigned char> bytes(900, static_cast<unsigned char>(i + 1));
    records.emplace_back(static_cast<uint16_t>(50 + i), bytes.data(), bytes.size());
  }
  std::vector<kxhelper::CCommand> chunks =
      kxrcmd::RouterCmd::SerializeCCmds(records, OwnId, PeerId, {}, std::chrono::milliseconds(0), 1024);
  ASSERT_GT(chunks.size(), 2u);
  SetFlags(chunks.back(), tRouterCmd::SenderWaits | tRouterCmd::AnswerWithAck);
  end.handler.ackSent = [this] { return !channel.GetSent().empty(); };
  end.Receive(chunks);

  ASSERT_EQ(end.handler.ccommands.size(), 3u);
  for (uint16_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(end.handler.ccommands[i].type, 50 + i);
    EXPECT_FALSE(end.handler.acksSentBeforeDelivery[i]);
  }
  const auto sent = channel.GetSent();
  ASSERT_EQ(sent.size(), 1u);
  const tRouterCmd ackHeader = HeaderOf(sent[0].commands.back());
  EXPECT_EQ(ackHeader.SenderID, OwnId);
  EXPECT_EQ(ackHeader.TargetID, PeerId);
  EXPECT_EQ(ackHeader.flags & tRouterCmd::SenderWaits, 0);
  const kxhelper::BCommand ack = Reassemble(sent[0].commands);
  EXPECT_EQ(ack.GetCommandType(), 1);
  EXPECT_EQ(ack.GetCommandClass(), 11);
  // Nobody set a result: "not handled", and no parameter 4 for the empty payload.
  EXPECT_EQ(ack.GetParamUInt(3).second, static_cast<uint32_t>(kxrcmd::AckNotHandled));
  EXPECT_EQ(ack.GetParamUInt(1).second, HeaderOf(chunks.back()).CommandID);
  EXPECT_EQ(ack.GetParamUInt(2).second, OwnId);
  EXPECT_FALSE(ack.HasParam(4));
  EXPECT_EQ(Counter(Base::ProcessRouterCommandCounter), 1u);
  EXPECT_EQ(Counter(Base::SendRCmdAckCounter), 1u);
}

TEST_F(RouterCommandTest, RouterAcknowledgementGoesBackOverItsSession)
{
  Endpoint end(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  end.handler.answer = [](kxhelper::CRCmdAck& ack) {
    const unsigned char answer[] = {1, 2, 3};
    boost::shared_array<unsigned char> bytes(new unsigned char[3]);
    std::copy(answer, answer + 3, bytes.get());
    ack.SetResult(kxhelper::ByteArrayTuple(3, bytes), kxrcmd::AckSuccess);
  };
  end.Receive(BChunks(MeetingStart(), OwnId, 41, tRouterCmd::SenderWaits));
  ASSERT_EQ(end.handler.bcommands.size(), 1u);
  EXPECT_EQ(end.handler.bcommands[0].SenderID, 41u);
  EXPECT_TRUE(channel.GetSent().empty());
  const auto sent = end.session->GetSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].carrierType, kxhelper::CarrierType::BestCarrier);
  const tRouterCmd header = HeaderOf(sent[0].command);
  EXPECT_EQ(header.SenderID, OwnId);
  EXPECT_EQ(header.TargetID, 41u);
  const kxhelper::BCommand ack = Reassemble({sent[0].command});
  EXPECT_EQ(ack.GetParamUInt(3).second, static_cast<uint32_t>(kxrcmd::AckSuccess));
  EXPECT_EQ(ack.GetParam(4).get<0>(), 3u);
}

TEST_F(RouterCommandTest, TargetFiveIsThisClientOnlyFromTheSessionPartner)
{
  Endpoint end(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection, PeerId);
  end.Receive(BChunks(MeetingStart(), 5, PeerId));
  EXPECT_EQ(end.handler.bcommands.size(), 1u);
  // From another sender it is relayed: down from the keep-alive server that means no route.
  end.Receive(BChunks(MeetingStart(), 5, 999));
  EXPECT_EQ(end.handler.bcommands.size(), 1u);
  EXPECT_EQ(Counter(Base::RelayRouterCommandCounter), 1u);
  EXPECT_EQ(Counter(Base::RelayRouterCommandFailedCounter), 1u);
}

TEST_F(RouterCommandTest, NoRouteAnswerOnlyWhenAskedAndForwardingElsewhere)
{
  zeliotest::LogCapture capture;
  Endpoint keepAlive(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  keepAlive.Receive(BChunks(MeetingStart(), 555, PeerId));
  EXPECT_TRUE(channel.GetSent().empty());
  std::vector<kxhelper::CCommand> asking = BChunks(MeetingStart(), 555, PeerId, tRouterCmd::AnswerWithAck);
  keepAlive.Receive(asking);
  EXPECT_EQ(Counter(Base::RelayRouterCommandFailedCounter), 2u);
  EXPECT_TRUE(capture.Contains(L"CRouterCommandHandlerRelay[31]::HandleRelayRCmdNoRoutesSendNoRoute(): TargetID 555 "
                               L"not found, SenderID: 1234"));
  auto sent = channel.GetSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(HeaderOf(sent[0].commands.back()).TargetID, PeerId);
  const kxhelper::BCommand noRoute = Reassemble(sent[0].commands);
  EXPECT_EQ(noRoute.GetCommandType(), 2);
  EXPECT_EQ(noRoute.GetCommandClass(), 11);
  EXPECT_EQ(noRoute.GetParamUInt(1).second, HeaderOf(asking.back()).CommandID);
  EXPECT_EQ(noRoute.GetParamUInt(2).second, 555u);

  // Over a session that accepts the sender but is no keep-alive connection: up to the server,
  // chunk by chunk.
  class AcceptingRelay : public kxdadivor::CRouterCommandHandlerRelay
  {
  public:
    using CRouterCommandHandlerRelay::CRouterCommandHandlerRelay;
    bool IsOtherSenderAccepted(uint32_t) override { return true; }
  };
  auto session = boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession);
  RecordingHandler handler(*session);
  AcceptingRelay relay(handler);
  const std::vector<kxhelper::CCommand> chunks = BChunks(MeetingStart(3000), 555, PeerId, 0, 1024);
  for (const auto& chunk : chunks)
    relay.ReceivedRouterCmd(chunk, kxhelper::CarrierType::Router, HeaderOf(chunk));
  sent = channel.GetSent();
  ASSERT_EQ(sent.size(), 1u + chunks.size());
  EXPECT_EQ(sent.back().commands.size(), 1u);
}

TEST_F(RouterCommandTest, InterleavedChunksOfTwoSendersBothArrive)
{
  Endpoint end(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  const auto a = BChunks(MeetingStart(2500), OwnId, PeerId, 0, 1024);
  const auto b = BChunks(MeetingStart(2000), OwnId, 4321, 0, 1024);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
  {
    if (i < a.size())
      end.Receive({a[i]});
    if (i < b.size())
      end.Receive({b[i]});
  }
  ASSERT_EQ(end.handler.bcommands.size(), 2u);
  EXPECT_EQ(end.handler.bcommands[0].SenderID, 4321u);
  EXPECT_EQ(end.handler.bcommands[0].Command, MeetingStart(2000));
  EXPECT_EQ(end.handler.bcommands[1].SenderID, PeerId);
  EXPECT_EQ(end.handler.bcommands[1].Command, MeetingStart(2500));
}

TEST_F(RouterCommandTest, BrokenContentIsLoggedAndAcknowledgedAsNotHandled)
{
  zeliotest::LogCapture capture;
  Endpoint end(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  struct Case
  {
    uint16_t type;
    std::wstring line;
  };
  const Case cases[] = {
      {1, L"CRouterCommandHandlerRelay[31]::ProcessRouterCmd(): Deserialize BCommand failed, ClientID: 77, "
          L"SenderID: 1234"},
      {2, L"CRouterCommandHandlerRelay[31]::ProcessRouterCmd(): Deserialize CCommand failed, ClientID: 77, "
          L"SenderID: 1234"},
      {3, L"CRouterCommandHandlerRelay[31]::ProcessRouterCmd(): Deserialize CCommands failed, ClientID: 77, "
          L"SenderID: 1234"},
      {9, L"CRouterCommandHandlerRelay[31]::ProcessRouterCmd(): Unknown Type 9, ClientID: 77, SenderID: 1234"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    const size_t before = channel.GetSent().size();
    const unsigned char garbage[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::ChunkPayload(
        kxhelper::ByteArrayTuple(sizeof garbage, boost::shared_array<unsigned char>(new unsigned char[sizeof garbage])),
        OwnId, PeerId, c.type, std::chrono::milliseconds(0), {}, 1024);
    std::copy(garbage, garbage + sizeof garbage, chunks.back().GetData() + tRouterCmd::Size);
    SetFlags(chunks.back(), tRouterCmd::SenderWaits);
    end.Receive(chunks);
    EXPECT_TRUE(capture.Contains(c.line));
    const auto sent = channel.GetSent();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(Reassemble(sent.back().commands).GetParamUInt(3).second, static_cast<uint32_t>(kxrcmd::AckNotHandled));
  }
  EXPECT_TRUE(end.handler.bcommands.empty());
  EXPECT_TRUE(end.handler.ccommands.empty());
}

TEST_F(RouterCommandTest, DefaultFactoryGivesEveryHandlerARelay)
{
  kxdadivor::CRouterCommandHandlerRelayFactory::Install(
      std::make_unique<kxdadivor::CRouterCommandHandlerRelayFactoryDefault>());
  auto session =
      boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection);
  kxdadivor::CRouterCommandHandlerRelayFactory::Install(nullptr);
  EXPECT_NE(dynamic_cast<kxdadivor::CRouterCommandHandlerRelay*>(session->GetHandler().GetRouterCommandHandler()),
            nullptr);
}

} // namespace DadiVorTests
