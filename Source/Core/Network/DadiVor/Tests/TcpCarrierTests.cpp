// The TCP carrier: transport, keep-alive beeps, and the reconnect of a lost connection to the same
// session, over fake connections and over real loopback TCP connections.
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/ReconnectRequestGuard.h"
#include "Core/Network/DadiVor/Tests/FakeConnection.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TcpCarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace DadiVorTests
{

namespace TcpCarrierTestsDetail
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using kxdadivor::TcpCarrier;

std::vector<unsigned char> ReconnectRequest(uint16_t key, uint32_t id)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(8);
  writer.Write<uint16_t>(key);
  writer.Write<uint32_t>(id);
  return payload;
}

std::vector<unsigned char> ReconnectAnswer(uint16_t result)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(4);
  writer.Write<uint16_t>(result);
  return payload;
}

std::vector<ParsedCommand> OfType(const std::vector<ParsedCommand>& commands, uint16_t type)
{
  std::vector<ParsedCommand> found;
  for (const ParsedCommand& command : commands)
    if (command.type == type)
      found.push_back(command);
  return found;
}

std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>
StdFactory(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
{
  return std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>(clock.get(),
                                                                [clock](kxasyncwrapper::IDeadlineTimerFactory*) {});
}

// Keeps a session in the process-wide register while the test runs.
struct RegisteredSession
{
  explicit RegisteredSession(const boost::shared_ptr<FakeRemoteSession>& registered)
    : session(registered)
  {
    kxdadivor::RemoteSessionManager::AddRemoteSession(session);
  }
  ~RegisteredSession() { kxdadivor::RemoteSessionManager::RemoveRemoteSession(*session); }
  boost::shared_ptr<FakeRemoteSession> session;
};

uint32_t NextReconnectID()
{
  static std::atomic<uint32_t> next{20000000};
  return ++next;
}

} // namespace TcpCarrierTestsDetail

using namespace TcpCarrierTestsDetail;

TEST(TcpCarrier, TheTransportFollowsTheConnection)
{
  struct Case
  {
    const char* name;
    uint64_t portIndex;
    kxdadivor::ConnectionProtocol protocol;
    bool withConnection;
    kxdadivor::CarrierTransport expected;
  };
  const Case cases[] = {
      {"none", 0, kxdadivor::ConnectionProtocol::Tcp, false, kxdadivor::CarrierTransport::Tcp},
      {"plain", kxdadivor::PortIndex_5938, kxdadivor::ConnectionProtocol::Tcp, true, kxdadivor::CarrierTransport::Tcp},
      {"port 443", kxdadivor::PortIndex_443, kxdadivor::ConnectionProtocol::Port443, true,
       kxdadivor::CarrierTransport::Port443},
  };
  for (const Case& c : cases)
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing, 4, kxdadivor::SessionType_RoutingSession, false);
    if (c.withConnection)
      test.carrier->AddConnection(boost::make_shared<kxdadivor::CTcpConnection>(
                                      c.portIndex, static_cast<uint32_t>(c.protocol), StdFactory(test.clock)),
                                  1024);
    EXPECT_EQ(test.carrier->GetCarrierProtocol(), c.expected) << c.name;
    EXPECT_EQ(test.carrier->GetType(), kxdadivor::ICarrier::Type_Tcp);
    EXPECT_EQ(test.carrier->GetCarrierType(), kxhelper::CarrierType::Router);
  }
}

TEST(TcpCarrier, OnlyTheIncomingSideAnswersKeepAliveBeeps)
{
  for (const kxdadivor::Direction direction : {kxdadivor::Dir_Incoming, kxdadivor::Dir_Outgoing})
  {
    TcpCarrierUnderTest test(direction);
    for (int i = 0; i < 3; ++i)
      test.Receive(FrameV1(kxhelper::CMD_KEEPALIVEBEEP, {}));
    if (direction == kxdadivor::Dir_Incoming)
    {
      EXPECT_TRUE(
          zeliotest::WaitUntil([&] { return OfType(test.Written(), kxhelper::CMD_KEEPALIVEBEEP).size() == 3; }));
    }
    test.Settle();
    EXPECT_EQ(OfType(test.Written(), kxhelper::CMD_KEEPALIVEBEEP).size(),
              direction == kxdadivor::Dir_Incoming ? 3u : 0u);
  }
}

TEST(TcpCarrier, WithoutAConnectionAWriteIsRefusedAndNothingMoves)
{
  TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing, 4, kxdadivor::SessionType_RoutingSession, false);
  test.Send(std::vector<unsigned char>(10, 1));
  test.Settle();
  test.carrier->RunOnStrand([&]() {
    EXPECT_FALSE(test.carrier->SendRawData(boost::make_shared<kxdadivor::CmdBufferImpl>("abc", 3), 1, {}));
    EXPECT_EQ(test.carrier->GetRegularSendQueue().size(), 1u);
    EXPECT_TRUE(test.carrier->GetCurrentSendQueue().empty());
    EXPECT_FALSE(test.carrier->IsSending());
  });
}

TEST(TcpCarrier, AReconnectAnswerOtherThanOneEndsTheCarrier)
{
  for (const uint16_t result : {0, 1, 2, 7})
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
    test.Receive(FrameV2(kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER, ReconnectAnswer(result), 0, 0, 2));
    test.Settle();
    if (result == 1)
    {
      EXPECT_EQ(test.session->GetEndedCount(), 0u);
      EXPECT_EQ(test.carrier->GetTotalReconnectCount(), 1u);
      EXPECT_EQ(test.session->GetHandler().reconnectSucceeded, 1);
    }
    else
    {
      EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; })) << result;
      EXPECT_EQ(test.carrier->GetTotalReconnectCount(), 0u);
    }
  }
}

TEST(TcpCarrier, BadReconnectRequestsAreAnsweredTwoAndChangeNothing)
{
  zeliotest::LogCapture log(0);
  // The session the requests aim at, with its waiting TCP carrier.
  TcpCarrierUnderTest target(kxdadivor::Dir_Incoming);
  const uint32_t id = NextReconnectID();
  target.session->SetSessionID(id, 0x1234);
  RegisteredSession registered(target.session);
  // A session whose Router carrier is an HTTP tunnel carrier.
  const auto httpSession = boost::make_shared<FakeRemoteSession>(
      kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, NextSessionNumber());
  TestStreamCarrier::Options httpOptions;
  httpOptions.type = kxdadivor::ICarrier::Type_Http;
  const auto httpCarrier = TestStreamCarrier::Create(httpSession, httpOptions);
  httpSession->SetCarrier(httpCarrier);
  const uint32_t httpID = NextReconnectID();
  httpSession->SetSessionID(httpID, 0x1234);
  RegisteredSession httpRegistered(httpSession);

  struct Case
  {
    const char* name;
    std::vector<unsigned char> payload;
    const wchar_t* logged;
  };
  const std::vector<unsigned char> full = ReconnectRequest(0x1234, id);
  const Case cases[] = {
      {"shorter than eight bytes", std::vector<unsigned char>(full.begin(), full.begin() + 7), L"request too short"},
      {"empty", {}, L"request too short"},
      {"unknown session", ReconnectRequest(0x1234, NextReconnectID()), nullptr},
      {"wrong key", ReconnectRequest(0x1235, id), L"wrong key for session"},
      {"HTTP router carrier", ReconnectRequest(0x1234, httpID), nullptr},
  };
  uint8_t host = 1;
  for (const Case& c : cases)
  {
    log.Clear();
    TcpCarrierUnderTest incoming(kxdadivor::Dir_Incoming);
    incoming.connection->remoteAddress = boost::asio::ip::make_address("198.51.100." + std::to_string(host++));
    incoming.carrier->UpdateRemoteAddress(incoming.connection->remoteAddress);
    incoming.Receive(FrameV2(kxhelper::CMD_RECONNECT_TO_SESSION, c.payload, 0, 0, 2));
    ASSERT_TRUE(zeliotest::WaitUntil([&] {
      return OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER).size() == 1;
    })) << c.name;
    EXPECT_EQ(OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER)[0].payload, ReconnectAnswer(2))
        << c.name;
    EXPECT_EQ(incoming.carrier->GetConnectionCount(), 1u) << c.name;
    EXPECT_EQ(incoming.session->GetEndedCount(), 0u) << c.name;
    if (c.logged)
    {
      EXPECT_TRUE(log.ContainsSubstring(c.logged)) << c.name;
    }
  }
  EXPECT_EQ(target.carrier->GetConnectionCount(), 1u);
  EXPECT_TRUE(target.connection->GetWritten().empty());
  httpSession->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
  httpCarrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
}

TEST(TcpCarrier, AnAddressIsRefusedAfterRepeatedWrongKeysWhileOthersMayReconnect)
{
  zeliotest::LogCapture log(0);
  TcpCarrierUnderTest target(kxdadivor::Dir_Incoming);
  const uint32_t id = NextReconnectID();
  target.session->SetSessionID(id, 0x4321);
  RegisteredSession registered(target.session);
  const boost::asio::ip::address attacker = boost::asio::ip::make_address("203.0.113.66");

  const auto request = [&](const boost::asio::ip::address& from, uint16_t key, TcpCarrierUnderTest& incoming) {
    incoming.connection->remoteAddress = from;
    incoming.carrier->UpdateRemoteAddress(from);
    incoming.Receive(FrameV2(kxhelper::CMD_RECONNECT_TO_SESSION, ReconnectRequest(key, id), 0, 0, 2));
  };
  for (size_t i = 0; i < kxdadivor::ReconnectRequestGuard::MaxWrongKeys; ++i)
  {
    TcpCarrierUnderTest incoming(kxdadivor::Dir_Incoming);
    request(attacker, static_cast<uint16_t>(0x1000 + i), incoming);
    ASSERT_TRUE(zeliotest::WaitUntil(
        [&] { return OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER).size() == 1; }));
  }
  {
    // The right key no longer helps from that address.
    TcpCarrierUnderTest incoming(kxdadivor::Dir_Incoming);
    request(attacker, 0x4321, incoming);
    ASSERT_TRUE(zeliotest::WaitUntil(
        [&] { return OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER).size() == 1; }));
    EXPECT_EQ(OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER)[0].payload, ReconnectAnswer(2));
    EXPECT_TRUE(log.ContainsSubstring(L"refused, too many wrong keys from 203.0.113.66"));
  }
  {
    // Another address with the right key takes the session over: its connection moves to the
    // waiting carrier, which answers 1 on it, and the temporary carrier ends.
    TcpCarrierUnderTest incoming(kxdadivor::Dir_Incoming);
    request(boost::asio::ip::make_address("203.0.113.67"), 0x4321, incoming);
    ASSERT_TRUE(zeliotest::WaitUntil(
        [&] { return OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER).size() == 1; }));
    EXPECT_EQ(OfType(incoming.Written(), kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER)[0].payload, ReconnectAnswer(1));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return incoming.session->GetEndedCount() == 1; }));
    // The waiting carrier adds a keep-alive beep after its answer.
    EXPECT_TRUE(zeliotest::WaitUntil([&] {
      return target.session->GetHandler().reconnectAnswered == 1 &&
             OfType(incoming.Written(), kxhelper::CMD_KEEPALIVEBEEP).size() == 1;
    }));
    EXPECT_EQ(target.carrier->GetFirstConnection(), incoming.connection);
    EXPECT_EQ(target.connection->detaches, 1);
    EXPECT_EQ(target.carrier->GetTotalReconnectCount(), 1u);
  }
}

TEST(ReconnectRequestGuard, BlocksAfterRepeatedWrongKeysUntilTheyLeaveTheInterval)
{
  uint64_t now = 1000;
  kxdadivor::ReconnectRequestGuard guard([&now]() { return now; }, []() { return 300u; });
  const boost::asio::ip::address a = boost::asio::ip::make_address("192.0.2.1");
  const boost::asio::ip::address b = boost::asio::ip::make_address("2001:db8::1");
  guard.RecordWrongKey(a);
  now += 100000;
  guard.RecordWrongKey(a);
  EXPECT_FALSE(guard.IsBlocked(a));
  guard.RecordWrongKey(a);
  EXPECT_TRUE(guard.IsBlocked(a));
  EXPECT_FALSE(guard.IsBlocked(b));
  // The first wrong key leaves the 300-second interval: two remain, below the limit.
  now = 1000 + 300000;
  EXPECT_FALSE(guard.IsBlocked(a));
  // A wrong key long after the others starts over.
  now += 1000000;
  guard.RecordWrongKey(a);
  EXPECT_FALSE(guard.IsBlocked(a));
}

TEST(TcpCarrier, ARequestHeldBackDuringAWriteGoesOutWhenTheWriteEndsWhateverItsResult)
{
  for (const bool writeFails : {false, true})
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Outgoing);
    test.session->SetSessionID(30000001, 0x0102);
    test.connection->HoldWrites(true);
    test.Send(std::vector<unsigned char>(3, 9));
    test.Settle();
    test.carrier->SimulateReconnected();
    EXPECT_TRUE(OfType(test.Written(), kxhelper::CMD_RECONNECT_TO_SESSION).empty());
    test.connection->HoldWrites(false);
    test.connection->ReleaseHeldWrites(writeFails ? boost::system::error_code(boost::asio::error::connection_reset)
                                                  : boost::system::error_code());
    ASSERT_TRUE(zeliotest::WaitUntil([&] {
      return OfType(test.Written(), kxhelper::CMD_RECONNECT_TO_SESSION).size() == 1;
    })) << writeFails;
    const std::vector<ParsedCommand> written = test.Written();
    EXPECT_EQ(written.back().type, kxhelper::CMD_RECONNECT_TO_SESSION);
    EXPECT_EQ(written.back().payload, ReconnectRequest(0x0102, 30000001));
  }
}

TEST(TcpCarrier, WhenThePeerEndsFirstItIsAnsweredWithDisconnectAndTheCarrierEndsAfterTheHandshake)
{
  for (const bool longHeaders : {true, false})
  {
    TcpCarrierUnderTest test(kxdadivor::Dir_Incoming, longHeaders ? 4 : 0);
    const std::vector<unsigned char> endSession = {4, 0, 11, 0};
    test.Receive(longHeaders ? FrameV2(kxhelper::CMD_ENDSESSION, endSession, 1, 0, 3)
                             : FrameV1(kxhelper::CMD_ENDSESSION, endSession));
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return OfType(test.Written(), kxhelper::CMD_DISCONNECT).size() == 1; }))
        << longHeaders;
    const ParsedCommand disconnect = OfType(test.Written(), kxhelper::CMD_DISCONNECT)[0];
    EXPECT_EQ(disconnect.payload.size(), 4u);
    if (longHeaders)
    {
      // Answer written; the carrier waits for the peer to acknowledge it.
      EXPECT_EQ(disconnect.header.commandNumber, 1u);
      EXPECT_EQ(disconnect.header.ackNumber, 1u);
      test.Settle();
      EXPECT_EQ(test.session->GetEndedCount(), 0u);
      test.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 1, kxhelper::StreamHeaderV2AckNumberValid));
    }
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; })) << longHeaders;
    const FakeRemoteSession::Ended ended = test.session->GetEnded()[0];
    EXPECT_TRUE(ended.state->GetShutdownGracefully());
    EXPECT_EQ(ended.state->GetEndSessionReason(), 11u);
    EXPECT_EQ(test.session->GetHandler().endSessionReceived, 1);
  }
}

TEST(TcpCarrier, AnIncomingCarrierHoldsItsQueueAndWaitsTwelveOrOneHundredTenSecondsForTheReconnect)
{
  for (const bool allowed : {true, false})
  {
    // Capability bit 2 and a handler that allows reconnects give the long wait.
    TcpCarrierUnderTest test(kxdadivor::Dir_Incoming, 4 | 2);
    test.session->GetHandler().reconnectAllowed = allowed;
    EXPECT_EQ(test.carrier->SupportsExtendedReconnectWait(), allowed);
    test.carrier->RemoveConnection(test.connection);
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.carrier->IsReconnecting(); }));
    test.Settle();
    EXPECT_EQ(test.session->GetHandler().reconnectPossible, allowed ? 1 : 0);

    // Commands wait for the reconnect.
    test.Send(std::vector<unsigned char>(5, 1));
    test.Settle();
    test.carrier->RunOnStrand([&]() { EXPECT_EQ(test.carrier->GetRegularSendQueue().size(), 1u); });

    const long wait = allowed ? 110 : 12;
    test.clock->Advance(seconds(wait) - milliseconds(1));
    test.Settle();
    EXPECT_EQ(test.session->GetEndedCount(), 0u);
    test.clock->Advance(milliseconds(1));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; })) << allowed;
    EXPECT_EQ(test.session->GetHandler().terminatedForcibly, 1);
    EXPECT_TRUE(test.connection->GetWritten().empty());
  }
}

TEST(TcpCarrier, TheAcceptingSideAnswersAtOnceThoughAWriteIsStillOutOnTheLostConnection)
{
  TcpCarrierUnderTest target(kxdadivor::Dir_Incoming);
  const uint32_t id = NextReconnectID();
  target.session->SetSessionID(id, 0x0F0F);
  RegisteredSession registered(target.session);
  // The old connection takes a write and never completes it (half-open).
  target.connection->HoldWrites(true);
  Completion cached, plain;
  target.Send(std::vector<unsigned char>(4, 'N'), nullptr, &cached);
  target.Send(std::vector<unsigned char>(4, 'K'), &plain, nullptr, kxhelper::CMD_KEEPALIVEBEEP);
  target.Settle();
  ASSERT_EQ(target.Written().size(), 1u);

  TcpCarrierUnderTest incoming(kxdadivor::Dir_Incoming);
  incoming.Receive(FrameV2(kxhelper::CMD_RECONNECT_TO_SESSION, ReconnectRequest(0x0F0F, id), 0, 0, 2));
  // The answer, then the numbered command again, then the queued beep and the keep-alive beep.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return incoming.Written().size() == 4; }));
  const std::vector<ParsedCommand> written = incoming.Written();
  EXPECT_EQ(written[0].type, kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER);
  EXPECT_EQ(written[0].payload, ReconnectAnswer(1));
  EXPECT_EQ(written[1].payload, std::vector<unsigned char>(4, 'N'));
  EXPECT_EQ(written[1].header.commandNumber, 1u);
  EXPECT_EQ(written[2].type, kxhelper::CMD_KEEPALIVEBEEP);

  // The old write ends late; nothing of the new connection's writes is touched.
  target.connection->ReleaseHeldWrites(boost::asio::error::connection_reset);
  target.Receive(FrameV2(kxhelper::CMD_ACK, {}, 0, 1, kxhelper::StreamHeaderV2AckNumberValid));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return cached.Count() == 1 && plain.Count() == 1; }));
  EXPECT_FALSE(cached.Error());
  EXPECT_FALSE(plain.Error());
}

} // namespace DadiVorTests
