// The end of a carrier: the end-of-session handshake between two carriers, the final command
// StopCarrier chooses, the 20-second guard, and the wait for a replacement of a lost connection.
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

using boost::posix_time::seconds;

// gracefully: 0 or 1, or -1 when either is right.
void ExpectEndedOnce(const CarrierUnderTest& side, int gracefully, uint32_t reason, bool endSession)
{
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return side.session->GetEndedCount() == 1; }));
  const FakeRemoteSession::Ended ended = side.session->GetEnded()[0];
  EXPECT_EQ(ended.carrierType, kxhelper::CarrierType::Router);
  EXPECT_EQ(ended.endSession, endSession);
  if (gracefully >= 0)
  {
    EXPECT_EQ(ended.state->GetShutdownGracefully(), gracefully == 1);
  }
  EXPECT_EQ(ended.state->GetEndSessionReason(), reason);
  EXPECT_TRUE(ended.state->GetSupportsEndSession());
  EXPECT_TRUE(ended.state->GetTransport() == kxdadivor::CarrierTransport::Tcp);
  EXPECT_TRUE(side.carrier->IsEnding());
  EXPECT_EQ(side.connection->stops, 1);
}

TEST(CarrierEnding, TheHandshakeEndsBothSidesGracefullyAndOnce)
{
  CarrierPair pair;
  pair.a.carrier->StopCarrier(1);
  ExpectEndedOnce(pair.a, 1, 1, true);
  ExpectEndedOnce(pair.b, 1, 1, true);
  EXPECT_EQ(pair.b.session->GetHandler().endSessionReceived, 1);
  EXPECT_EQ(pair.b.session->GetHandler().endSessionReason, 1u);

  // b answered the CMD_ENDSESSION with CMD_DISCONNECT, a acknowledged that with CMD_ACK.
  std::vector<uint16_t> fromA, fromB;
  for (const ParsedCommand& command : pair.a.Written())
    fromA.push_back(command.type);
  for (const ParsedCommand& command : pair.b.Written())
    fromB.push_back(command.type);
  EXPECT_EQ(fromA.front(), kxhelper::CMD_ENDSESSION);
  EXPECT_EQ(pair.a.Written().front().payload, (std::vector<unsigned char>{4, 0, 1, 0}));
  EXPECT_NE(std::find(fromB.begin(), fromB.end(), kxhelper::CMD_DISCONNECT), fromB.end());
  EXPECT_EQ(fromA.back(), kxhelper::CMD_ACK);

  // The guard was cancelled by the end; a second end does nothing.
  pair.clock->Advance(seconds(30));
  pair.a.carrier->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  pair.a.Settle();
  pair.b.Settle();
  EXPECT_EQ(pair.a.session->GetEndedCount(), 1u);
  EXPECT_EQ(pair.b.session->GetEndedCount(), 1u);
}

TEST(CarrierEnding, CrossingEndSessionsAreAnsweredWithAcknowledgements)
{
  CarrierPair pair;
  pair.a.carrier->StopCarrier(11);
  pair.b.carrier->StopCarrier(11);
  ExpectEndedOnce(pair.a, 1, 11, true);
  ExpectEndedOnce(pair.b, 1, 11, true);
}

TEST(CarrierEnding, WithoutV2TheFinalCommandEndsTheCarrierOnceWritten)
{
  TestStreamCarrier::Options options;
  options.speakV2 = false;
  CarrierPair pair(options, 0);
  pair.a.carrier->StopCarrier(1);
  // a ends right after writing; graceful only when the peer's answer came first.
  ExpectEndedOnce(pair.a, -1, 1, true);
  // b answers with CMD_DISCONNECT and ends once that is written, after a completed handshake.
  ExpectEndedOnce(pair.b, 1, 1, true);
}

TEST(CarrierEnding, StopCarrierChoosesTheFinalCommand)
{
  struct Case
  {
    const char* name;
    kxdadivor::Direction direction;
    bool peerSupportsEndSession;
    uint32_t reason;
    uint16_t sent;
    std::vector<unsigned char> payload;
    // Ends as soon as the final command is written (no V2 here), with this end-session flag.
    bool endsWhenWritten;
    bool endSession;
  };
  const Case cases[] = {
      {"switch to UDP, outgoing",
       kxdadivor::Dir_Outgoing,
       true,
       14,
       kxhelper::CMD_ENDSESSION,
       {4, 0, 14, 0},
       false,
       true},
      {"switch to UDP, incoming",
       kxdadivor::Dir_Incoming,
       true,
       14,
       kxhelper::CMD_DISCONNECT_SWITCHEDTOUDP,
       {},
       true,
       false},
      {"keep-alive timeout, no handshake", kxdadivor::Dir_Incoming, false, 5, kxhelper::CMD_TIMEOUT, {}, true, false},
      {"session timeout, no handshake", kxdadivor::Dir_Incoming, false, 6, kxhelper::CMD_TIMEOUT, {}, true, false},
      {"other reason, no handshake",
       kxdadivor::Dir_Incoming,
       false,
       1,
       kxhelper::CMD_DISCONNECT,
       {0, 0, 0, 0},
       true,
       true},
      {"handshake, invalid reason",
       kxdadivor::Dir_Incoming,
       true,
       0,
       kxhelper::CMD_ENDSESSION,
       {4, 0, 0, 0},
       true,
       true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    zeliotest::LogCapture capture;
    TestStreamCarrier::Options options;
    options.speakV2 = false;
    CarrierUnderTest test(c.direction, options, 0);
    test.session->SetSupportsEndSession(c.peerSupportsEndSession);
    test.carrier->StopCarrier(c.reason);
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return !test.Written().empty(); }));
    EXPECT_EQ(test.Written()[0].type, c.sent);
    EXPECT_EQ(test.Written()[0].payload, c.payload);
    if (c.endsWhenWritten)
    {
      ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
      EXPECT_EQ(test.session->GetEnded()[0].endSession, c.endSession);
    }
    EXPECT_EQ(capture.ContainsSubstring(L"::StopCarrier: sending CMD_ENDSESSION with invalid reason"), c.reason == 0);
    // A second stop only logs.
    test.carrier->StopCarrier(c.reason);
    test.Settle();
    EXPECT_EQ(test.Written().size(), 1u);
  }
}

TEST(CarrierEnding, WithoutAnAnswerTheGuardEndsTheCarrierAfterTwentySeconds)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test(kxdadivor::Dir_Outgoing);
  test.carrier->StopCarrier(1);
  test.Settle();
  ASSERT_EQ(test.clock->PendingWaitCount(), 1u);
  test.clock->Advance(seconds(19));
  test.Settle();
  EXPECT_EQ(test.session->GetEndedCount(), 0u);
  test.clock->Advance(seconds(1));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
  EXPECT_FALSE(test.session->GetEnded()[0].state->GetShutdownGracefully());
  EXPECT_TRUE(capture.ContainsSubstring(L"::HandleShutdownTimer(): Timeout (20 s) reached, ID: 7, IP: 192.0.2.7:5938"));
}

TEST(CarrierEnding, DisconnectWithoutHandshakeEndsAtOnce)
{
  for (const bool supportsEndSession : {true, false})
  {
    zeliotest::LogCapture capture;
    CarrierUnderTest test;
    test.session->SetSupportsEndSession(supportsEndSession);
    test.Receive(FrameV1(kxhelper::CMD_DISCONNECT, {1, 0, 0, 0}));
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
    EXPECT_EQ(capture.ContainsSubstring(L"CMD_DISCONNECT received without previous CMD_ENDSESSION sent! ClientID 7, "
                                        L"MajorVersion: 2, MinorVersion 41, Carrier Router"),
              supportsEndSession);
  }
}

TEST(CarrierEnding, ShortAndRepeatedEndSessionsAreIgnored)
{
  zeliotest::LogCapture capture;
  CarrierUnderTest test;
  test.Receive(FrameV1(kxhelper::CMD_ENDSESSION, {4, 0, 1}));
  EXPECT_TRUE(capture.Contains(L"Carrier::CmdEndSession(). sData is too short"));
  EXPECT_FALSE(test.carrier->IsEndSessionReceived());
  test.Receive(FrameV1(kxhelper::CMD_ENDSESSION, {4, 0, 3, 0}));
  test.Receive(FrameV1(kxhelper::CMD_ENDSESSION, {4, 0, 3, 0}));
  EXPECT_TRUE(capture.ContainsSubstring(L"::CmdEndSession(): EndRemoteSession was received again! ClientID: 7"));
  EXPECT_EQ(test.session->GetHandler().endSessionReceived, 1);
  EXPECT_EQ(test.carrier->GetReason(), 3u);
}

TEST(CarrierEnding, ALostConnectionIsWaitedForBeforeTheCarrierEnds)
{
  for (const bool supportsReconnect : {true, false})
  {
    SCOPED_TRACE(supportsReconnect);
    zeliotest::LogCapture capture;
    TestStreamCarrier::Options options;
    options.supportsReconnect = supportsReconnect;
    CarrierUnderTest test(kxdadivor::Dir_Incoming, options);
    const long wait = supportsReconnect ? 110 : 12;

    test.carrier->RemoveConnection(test.connection);
    test.Settle();
    EXPECT_EQ(test.carrier->GetPrepareReconnectCount(), 1);
    // A connection that comes back in time cancels the wait.
    test.carrier->AddConnection(boost::make_shared<FakeConnection>(), 1024);
    test.clock->Advance(seconds(wait + 1));
    test.Settle();
    EXPECT_EQ(test.session->GetEndedCount(), 0u);

    test.carrier->RemoveConnection(test.carrier->GetFirstConnection());
    test.Settle();
    test.clock->Advance(seconds(wait - 1));
    test.Settle();
    EXPECT_EQ(test.session->GetEndedCount(), 0u);
    test.clock->Advance(seconds(1));
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
    EXPECT_EQ(test.session->GetHandler().terminatedForcibly, 1);
    EXPECT_TRUE(capture.ContainsSubstring(L"::LastConnectionRemovedTimerHandler(): RemoteSession was terminated "
                                          L"forcibly. SessionID: 12345678 ClientID: 7"));
  }
}

TEST(CarrierEnding, ALostConnectionWithoutHandshakeEndsAtOnce)
{
  CarrierUnderTest test;
  test.session->SetSupportsEndSession(false);
  test.carrier->RemoveConnection(test.connection);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.session->GetEndedCount() == 1; }));
  EXPECT_EQ(test.carrier->GetPrepareReconnectCount(), 0);
}

TEST(CarrierEnding, StoppingAnIncomingTcpCarrierWhoseSocketNeverOpenedOnlyClosesIt)
{
  CarrierUnderTest test(kxdadivor::Dir_Incoming);
  const boost::shared_ptr<kxdadivor::CTcpConnection> unopened = boost::make_shared<kxdadivor::CTcpConnection>(
      kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp));
  test.carrier->DetachAllConnections();
  test.carrier->AddConnection(unopened, 1024);
  test.carrier->StopCarrier(1);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return unopened->IsClosing(); }));
  test.Settle();
  EXPECT_TRUE(test.carrier->IsStopping());
  EXPECT_FALSE(test.carrier->IsEndSessionSent());
  EXPECT_EQ(test.clock->PendingWaitCount(), 0u);
}

} // namespace DadiVorTests

namespace DadiVorTests
{

TEST(CarrierDeactivationStateBase, HoldsNothingAndInvokesEveryHandlerAppendedOnTheWay)
{
  kxdadivor::CarrierDeactivationState state(kxhelper::CarrierType::Router);
  state.DiscloseStateToCarrier(nullptr);
  state.ClearState();
  EXPECT_EQ(state.GetEndSessionReason(), 0U);
  EXPECT_FALSE(state.GetTransport().has_value());

  std::vector<int> calls;
  kxdadivor::CarrierDeactivationState::SendHandlers handlers;
  handlers.push_back([&](const boost::system::error_code& error) {
    calls.push_back(error.value());
    handlers.push_back([&](const boost::system::error_code&) { calls.push_back(-1); });
  });
  handlers.push_back(nullptr);
  handlers.push_back([&](const boost::system::error_code&) { calls.push_back(2); });
  kxdadivor::InvokeSendHandlers(handlers, boost::system::errc::make_error_code(boost::system::errc::io_error));
  EXPECT_EQ(calls, (std::vector<int>{static_cast<int>(boost::system::errc::io_error), 2, -1}));
}

} // namespace DadiVorTests
