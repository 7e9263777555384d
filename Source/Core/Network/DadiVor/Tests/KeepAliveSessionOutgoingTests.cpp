// The outgoing keep-alive session's connect and reconnect machine on the manual clock: the
// phases up to a ready queue, failures and ends with their one-second waits, the subclass's
// longer waits, stop, and reports of earlier connections.
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Network/DadiVor/KeepAlive/KeepAliveSessionOutgoing.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveClient.h"
#include "Core/Network/DadiVor/Tests/KeepAliveTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace DadiVorTests
{
namespace KeepAliveSessionOutgoingTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using State = kxdadivor::KeepAliveSessionOutgoing::State;

class KeepAliveOutgoingTest : public ::testing::Test
{
protected:
  ~KeepAliveOutgoingTest() override
  {
    OnStrand([this]() { client->HandleStopKeepAlive(); });
    clock->RunReady();
    OnStrand();
    client->ClearConnections();
  }
  void OnStrand(const std::function<void()>& step = {}) { RunOnStrand(client->GetStrand(), step); }
  void Advance(const boost::posix_time::time_duration& duration)
  {
    clock->Advance(duration);
    OnStrand();
  }
  int32_t State() const
  {
    int32_t state = -1;
    RunOnStrand(client->GetStrand(), [&]() { state = client->GetState(); });
    return state;
  }
  // Calls one of the latest connection's callbacks and lets it run on the strand.
  void Report(kxdadivor::KeepAliveSessionOutgoing::SessionCallback FakeKeepAliveClient::Connection::*callback,
              size_t index = SIZE_MAX)
  {
    const auto connections = client->GetConnections();
    const auto& connection = connections.at(index == SIZE_MAX ? connections.size() - 1 : index);
    (connection.*callback)(connection.session);
    OnStrand();
  }
  // Started, connected and initialised: state 4.
  void BringUp()
  {
    client->StartKeepAlive();
    OnStrand();
    Report(&FakeKeepAliveClient::Connection::onSuccess);
    Report(&FakeKeepAliveClient::Connection::onInitialized);
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<FakeKeepAliveClient> client = boost::make_shared<FakeKeepAliveClient>(L"ka.example", clock);
};

using C = FakeKeepAliveClient::Connection;

TEST_F(KeepAliveOutgoingTest, PhasesUpToAReadyQueue)
{
  zeliotest::LogCapture log;
  client->Send(CommandOfSize(5), true, {});
  client->StartKeepAlive();
  OnStrand();
  EXPECT_EQ(State(), State::Connecting);
  ASSERT_EQ(client->GetConnections().size(), 1u);
  // Initialised before connected: logged, nothing changes.
  Report(&C::onInitialized);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing::KeepAliveChannelInitialized(): KeepAliveConnection to "
                           L"ka.example initialized"));
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::KeepAliveChannelInitialized(): State is 1"));
  EXPECT_EQ(State(), State::Connecting);

  Report(&C::onSuccess);
  EXPECT_EQ(State(), State::Connected);
  EXPECT_TRUE(
      log.Contains(L"KeepAliveSessionOutgoing::ConnectSuccessHandler(): KeepAliveConnect to ka.example successful"));
  Report(&C::onSuccess);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::ConnectSuccessHandler(): State is 2"));
  EXPECT_TRUE(client->GetFakeSession(0)->GetBatches().empty());

  Report(&C::onInitialized);
  EXPECT_EQ(State(), State::Ready);
  EXPECT_EQ(client->keepAliveInitialized, 1);
  EXPECT_EQ(client->GetFakeSession(0)->GetBatchSizes(), (std::vector<std::vector<uint64_t>>{{5}}));
}

TEST_F(KeepAliveOutgoingTest, FailedConnectWaitsOneSecondAndConnectsAgain)
{
  zeliotest::LogCapture log;
  client->StartKeepAlive();
  OnStrand();
  Report(&C::onFailure);
  EXPECT_TRUE(
      log.Contains(L"KeepAliveSessionOutgoing::ConnectFailureHandler(): KeepAliveConnect to ka.example failed"));
  EXPECT_TRUE(log.Contains(L"Waiting 1 seconds to connect to KeepAlive again"));
  EXPECT_EQ(State(), State::WaitingToReconnect);
  OnStrand([this]() { EXPECT_FALSE(client->GetRemoteSession()); });
  Advance(milliseconds(999));
  EXPECT_EQ(client->GetConnections().size(), 1u);
  Advance(milliseconds(1));
  EXPECT_EQ(State(), State::Connecting);
  EXPECT_EQ(client->GetConnections().size(), 2u);
  EXPECT_EQ(client->beforeReconnect, 1);
  // The first connection's late reports no longer count.
  Report(&C::onSuccess, 0);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::ConnectSuccessHandler(): RemoteSession 100 does "
                           L"not match expected RemoteSession 101"));
  EXPECT_EQ(State(), State::Connecting);

  // A subclass that declines waits for nothing.
  client->connectFailureAnswer = false;
  Report(&C::onFailure);
  EXPECT_EQ(State(), State::Connecting);
  EXPECT_EQ(clock->PendingWaitCount(), 0u);
}

TEST_F(KeepAliveOutgoingTest, EndedConnectionFailsAcknowledgementsAndReconnects)
{
  BringUp();
  std::atomic<int> cancelled{0};
  kxhelper::RCmdAckMap::AddAckHandler(
      4711, 99,
      [&](kxrcmd::AckResult result, uint32_t, const kxhelper::ByteArrayTuple&) {
        if (result == kxrcmd::AckCancel)
          ++cancelled;
      },
      std::chrono::milliseconds(12000));
  zeliotest::LogCapture log;
  Report(&C::onEnded);
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing::ConnectEndedHandler(): KeepAliveConnection[100] with ka.example "
                           L"ended"));
  EXPECT_EQ(State(), State::WaitingToReconnect);
  Advance(seconds(1));
  EXPECT_EQ(client->GetConnections().size(), 2u);
  // The map still takes handlers (a closed one would cancel this one at once).
  std::atomic<int> answered{0};
  kxhelper::RCmdAckMap::AddAckHandler(
      4712, 99,
      [&](kxrcmd::AckResult result, uint32_t, const kxhelper::ByteArrayTuple&) {
        if (result == kxrcmd::AckSuccess)
          ++answered;
      },
      std::chrono::milliseconds(12000));
  kxhelper::RCmdAckMap::RemoveAckHandler(4712, 99, 99, kxrcmd::AckSuccess, kxhelper::ByteArrayTuple());
  EXPECT_EQ(answered, 1);
}

TEST_F(KeepAliveOutgoingTest, CallbacksOutsideTheirStatesOnlyLog)
{
  zeliotest::LogCapture log;
  client->StartKeepAlive();
  OnStrand();
  Report(&C::onEnded);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::ConnectEndedHandler(): State is 1"));
  Report(&C::onReconnect);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::ReconnectHandler(): State is 1"));
  EXPECT_TRUE(client->GetFakeSession(0)->GetDisconnectReasons().empty());
  OnStrand([this]() { client->SendCompleteQueue(); });
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::SendCompleteQueue(): State is 1"));
  Report(&C::onFailure);
  EXPECT_EQ(State(), State::WaitingToReconnect);
  Report(&C::onEnded);
  EXPECT_TRUE(log.Contains(L"KeepAliveSessionOutgoing[ka.example]::ConnectEndedHandler(): State is 5"));
  // A success or initialised report while waiting does not reopen the queue.
  Report(&C::onSuccess);
  Report(&C::onInitialized);
  EXPECT_EQ(State(), State::WaitingToReconnect);
}

TEST_F(KeepAliveOutgoingTest, RouterPingTimeoutEndsTheReadyConnection)
{
  BringUp();
  Report(&C::onReconnect);
  EXPECT_EQ(client->GetFakeSession(0)->GetDisconnectReasons(), std::vector<int32_t>{11});
  EXPECT_EQ(client->reconnectRequested, 1);
  EXPECT_EQ(State(), State::Ready);
  Report(&C::onEnded);
  Advance(seconds(1));
  EXPECT_EQ(State(), State::Connecting);
}

TEST_F(KeepAliveOutgoingTest, WaitsOnlyFromActiveStatesAndLongerWaitsOfTheSubclass)
{
  for (int32_t state : {0, 5, 6})
  {
    OnStrand([&]() {
      client->SetState(state);
      client->WaitAndReconnect(1);
      EXPECT_EQ(client->GetState(), state);
    });
    EXPECT_EQ(clock->PendingWaitCount(), 0u);
  }
  BringUp();
  for (uint32_t wait : {3u, 24u})
  {
    OnStrand([&]() {
      client->SetState(State::Ready);
      client->WaitAndReconnect(wait);
    });
    const size_t before = client->GetConnections().size();
    Advance(seconds(wait) - milliseconds(1));
    EXPECT_EQ(client->GetConnections().size(), before);
    Advance(milliseconds(1));
    EXPECT_EQ(client->GetConnections().size(), before + 1);
  }
}

TEST_F(KeepAliveOutgoingTest, StopCancelsTheWaitAndEndsTheConnection)
{
  zeliotest::LogCapture log;
  client->StartKeepAlive();
  OnStrand();
  Report(&C::onFailure);
  client->StopKeepAlive();
  OnStrand();
  EXPECT_EQ(State(), State::Stopped);
  EXPECT_TRUE(log.Contains(L"KeepAliveSession::StopKeepAliveInternal: no remote session"));
  Advance(seconds(2));
  EXPECT_EQ(client->GetConnections().size(), 1u);

  // Stopped while up: the session is ended with reason 11; its end detaches and waits for nothing.
  client->ClearConnections();
  client = boost::make_shared<FakeKeepAliveClient>(L"ka.example", clock);
  BringUp();
  client->StopKeepAlive();
  OnStrand();
  EXPECT_EQ(client->GetFakeSession(0)->GetDisconnectReasons(), std::vector<int32_t>{11});
  Report(&C::onEnded);
  EXPECT_EQ(State(), State::Stopped);
  OnStrand([this]() { EXPECT_FALSE(client->GetRemoteSession()); });
  EXPECT_EQ(clock->PendingWaitCount(), 0u);
}

} // namespace KeepAliveSessionOutgoingTests
} // namespace DadiVorTests
