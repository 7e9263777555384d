// The keep-alive send queue: batching by chunk size and send limit, write and acknowledgement
// confirmations, the rebuild for a new channel, the offline bound, and the process-wide channel.
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"
#include "Core/Network/DadiVor/KeepAlive/KeepAliveSession.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveChannel.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveRemoteSession.h"
#include "Core/Network/DadiVor/Tests/KeepAliveTestSupport.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace DadiVorTests
{
namespace KeepAliveSessionTests
{

using kxdadivor::KeepAliveSession;
using Sizes = std::vector<std::vector<uint64_t>>;

class TestKeepAliveSession : public KeepAliveSession
{
public:
  bool IsReadyToSend() override { return ready; }
  void HandleStopKeepAlive() override { ++stops; }

  using KeepAliveSession::HandleWriteAck;
  using KeepAliveSession::StopKeepAliveInternal;

  std::atomic<bool> ready{true};
  std::atomic<int> stops{0};
};

struct KeepAliveSessionTest : ::testing::Test
{
  KeepAliveSessionTest()
  {
    RunOnStrand(Strand(), [this]() {
      session->HandleNewRemoteSession(remote);
      session->SendCompleteQueue();
    });
  }
  kxasyncwrapper::IStrand& Strand() { return session->GetStrand(); }
  // Queues the commands while not ready, then runs one send pass over them.
  void SendSizes(const std::vector<uint64_t>& sizes, bool keep = true)
  {
    session->ready = false;
    for (uint64_t size : sizes)
      session->Send(CommandOfSize(size), keep, {});
    RunOnStrand(Strand(), [this]() {
      session->ready = true;
      session->TriggerSend();
    });
  }
  // Completes batch i and waits until its confirmations have run on the session's strand.
  void Complete(size_t batch, bool written, bool acknowledged,
                const boost::system::error_code& error = boost::system::error_code())
  {
    remote->Complete(batch, written, acknowledged, error);
    RunOnStrand(Strand());
  }

  boost::shared_ptr<TestKeepAliveSession> session = boost::make_shared<TestKeepAliveSession>();
  boost::shared_ptr<FakeKeepAliveRemoteSession> remote = boost::make_shared<FakeKeepAliveRemoteSession>(5);
};

struct BatchCase
{
  std::vector<uint64_t> sizes;
  Sizes batches;
};

TEST_F(KeepAliveSessionTest, BatchesFollowChunkSizeAndSendLimit)
{
  const std::vector<BatchCase> cases = {
      {{200000, 200000, 200000}, {{200000}, {200000}, {200000}}},
      {{100000, 100000, 100000}, {{100000, 100000}, {100000}}},
      // Ten of 200000: five go (1000000 unwritten), the sixth would pass 1048576.
      {std::vector<uint64_t>(10, 200000), Sizes(5, {200000})},
  };
  for (const BatchCase& testCase : cases)
  {
    session = boost::make_shared<TestKeepAliveSession>();
    remote = boost::make_shared<FakeKeepAliveRemoteSession>(5);
    RunOnStrand(Strand(), [this]() { session->HandleNewRemoteSession(remote); });
    SendSizes(testCase.sizes);
    EXPECT_EQ(remote->GetBatchSizes(), testCase.batches);
    for (const auto& batch : remote->GetBatches())
      EXPECT_EQ(batch.carrierType, kxhelper::CarrierType::BestCarrier);
  }
  // A written confirmation lowers the unwritten bytes and lets the sixth go.
  Complete(0, true, false);
  EXPECT_EQ(remote->GetBatchSizes().size(), 6u);
}

TEST_F(KeepAliveSessionTest, CommandLargerThanSendLimitGoesAloneInsteadOfBlocking)
{
  SendSizes({100, 2 * 1048576, 100});
  // The large one waits only until nothing else is on its way.
  EXPECT_EQ(remote->GetBatchSizes(), (Sizes{{100}}));
  Complete(0, true, false);
  EXPECT_EQ(remote->GetBatchSizes(), (Sizes{{100}, {2 * 1048576}}));
  Complete(1, true, false);
  EXPECT_EQ(remote->GetBatchSizes(), (Sizes{{100}, {2 * 1048576}, {100}}));
}

TEST_F(KeepAliveSessionTest, EntriesLeaveOnlyWhenWrittenAndAcknowledged)
{
  SendSizes({10, 20});
  ASSERT_EQ(remote->GetBatchSizes(), (Sizes{{10, 20}}));
  Complete(0, true, false);
  RunOnStrand(Strand(), [this]() {
    EXPECT_EQ(session->GetQueueSize(), 2u);
    EXPECT_EQ(session->GetQueuedBytes(), 30u);
    EXPECT_EQ(session->GetUnwrittenBytes(), 0u);
  });
  Complete(0, false, true);
  RunOnStrand(Strand(), [this]() {
    EXPECT_EQ(session->GetQueueSize(), 0u);
    EXPECT_EQ(session->GetQueuedBytes(), 0u);
    EXPECT_EQ(session->GetSendIndex() + session->GetAckIndex() + session->GetHandedOverCount(), 0u);
  });
}

TEST_F(KeepAliveSessionTest, ConfirmationErrorsAndStrangers)
{
  const auto notV2 = kxdadivor::error::make_error_code(kxdadivor::error::ack_handler_needs_v2);
  SendSizes({10});
  // Error 6 on the written confirmation is a failure: nothing advances.
  {
    zeliotest::LogCapture log;
    Complete(0, true, false, notV2);
    EXPECT_TRUE(
        log.ContainsSubstring(L"KeepAliveSession::HandleWriteAck(): Count=1, SendQueue: 1 (10 Bytes), Error: "));
  }
  RunOnStrand(Strand(), [this]() { EXPECT_EQ(session->GetSendIndex(), 0u); });
  // Error 6 on the acknowledgement counts as acknowledged.
  Complete(0, false, true, notV2);
  RunOnStrand(Strand(), [this]() { EXPECT_EQ(session->GetAckIndex(), 1u); });
  // A confirmation of an earlier remote session, and one for more than is queued, change nothing.
  RunOnStrand(Strand(), [this]() {
    zeliotest::LogCapture log;
    session->HandleWriteAck({}, false, 1, 4);
    EXPECT_EQ(session->GetSendIndex(), 0u);
    session->HandleWriteAck({}, false, 2, 5);
    EXPECT_TRUE(log.Contains(L"KeepAliveSession::HandleWriteAck(): Count 2, SendQueue 1 (10 Bytes)"));
    // A range that starts inside the queue but runs past it is refused the same way.
    session->HandleWriteAck({}, true, 1, 5);
    EXPECT_EQ(session->GetAckIndex(), 1u);
    EXPECT_EQ(session->GetQueueSize(), 1u);
  });
}

TEST_F(KeepAliveSessionTest, ListCallbackFiresOnceAfterItsLastCommandIsWritten)
{
  std::atomic<int> calls{0};
  boost::system::error_code seen = kxdadivor::error::make_error_code(1);
  std::vector<kxhelper::CCommand> list = {CommandOfSize(300000), CommandOfSize(100000), CommandOfSize(10)};
  session->Send(std::move(list), true, [&](const boost::system::error_code& error) {
    seen = error;
    ++calls;
  });
  session->Send(std::vector<kxhelper::CCommand>(), true, [&](const boost::system::error_code&) { ++calls; });
  RunOnStrand(Strand());
  ASSERT_EQ(remote->GetBatchSizes(), (Sizes{{300000}, {100000, 10}}));
  Complete(0, true, true);
  EXPECT_EQ(calls, 0);
  Complete(1, true, false);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(seen);
  Complete(1, true, false);
  EXPECT_EQ(calls, 1);
}

TEST_F(KeepAliveSessionTest, NewChannelResendsKeptCommandsInOrderAndDropsTheOthers)
{
  session->ready = false;
  std::vector<boost::system::error_code> dropped;
  std::mutex mutex;
  auto record = [&](const boost::system::error_code& error) {
    std::lock_guard<std::mutex> lock(mutex);
    dropped.push_back(error);
  };
  session->Send(CommandOfSize(1), true, {});
  session->Send(CommandOfSize(2), false, record);
  session->Send(CommandOfSize(3), true, {});
  session->Send(CommandOfSize(4), false, record);
  RunOnStrand(Strand());
  EXPECT_TRUE(remote->GetBatches().empty());

  auto next = boost::make_shared<FakeKeepAliveRemoteSession>(6);
  session->ready = true;
  RunOnStrand(Strand(), [&]() {
    session->HandleNewRemoteSession(next);
    session->SendCompleteQueue();
  });
  EXPECT_EQ(next->GetBatchSizes(), (Sizes{{1, 3}}));
  ASSERT_EQ(dropped.size(), 2u);
  for (const auto& error : dropped)
    EXPECT_EQ(error, kxdadivor::error::make_error_code(kxdadivor::error::remote_session_already_ending));

  // Handed over and written on one connection, then a new channel: everything goes again.
  next->Complete(0, true, false);
  auto third = boost::make_shared<FakeKeepAliveRemoteSession>(7);
  RunOnStrand(Strand(), [&]() {
    session->HandleNewRemoteSession(third);
    session->SendCompleteQueue();
  });
  EXPECT_EQ(third->GetBatchSizes(), (Sizes{{1, 3}}));
  // The old connection's late confirmation is ignored.
  next->Complete(0, false, true);
  RunOnStrand(Strand(), [&]() { EXPECT_EQ(session->GetQueueSize(), 2u); });
}

TEST_F(KeepAliveSessionTest, OfflineQueueIsBounded)
{
  session->ready = false;
  session->SetOfflineQueueLimits(100, 3);
  std::vector<boost::system::error_code> results;
  auto record = [&](const boost::system::error_code& error) { results.push_back(error); };
  session->Send(CommandOfSize(60), true, record);
  session->Send(CommandOfSize(50), true, record); // 110 bytes: refused
  session->Send(std::vector<kxhelper::CCommand>{CommandOfSize(1), CommandOfSize(1), CommandOfSize(1)}, true,
                record); // four entries: refused whole
  session->Send(CommandOfSize(40), true, record);
  RunOnStrand(Strand());
  const auto full = kxdadivor::error::make_error_code(kxdadivor::error::send_queue_limit_reached);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], full);
  EXPECT_EQ(results[1], full);
  RunOnStrand(Strand(), [this]() {
    EXPECT_EQ(session->GetQueueSize(), 2u);
    EXPECT_EQ(session->GetQueuedBytes(), 100u);
  });
  // Online, the send limit paces the queue instead.
  session->ready = true;
  RunOnStrand(Strand(), [this]() { session->TriggerSend(); });
  session->Send(CommandOfSize(500), true, record);
  RunOnStrand(Strand());
  EXPECT_EQ(remote->GetBatchSizes(), (Sizes{{60, 40}, {500}}));
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(KeepAliveSessionTest, AttachDetachAndStop)
{
  zeliotest::LogCapture log;
  RunOnStrand(Strand(), [this]() {
    session->HandleNewRemoteSession(nullptr);
    EXPECT_EQ(session->GetRemoteSession(), remote);
    EXPECT_EQ(session->GetExpectedRemoteSessionNumber(), 5u);
  });
  EXPECT_TRUE(log.Contains(L"KeepAliveSession::HandleNewRemoteSession: remote session is null"));
  session->StopKeepAlive();
  RunOnStrand(Strand());
  EXPECT_EQ(remote->GetDisconnectReasons(), std::vector<int32_t>{11});
  RunOnStrand(Strand(), [this]() {
    session->HandleEndRemoteSession();
    EXPECT_EQ(session->GetExpectedRemoteSessionNumber(), 5u);
    session->StopKeepAliveInternal();
    session->SendCompleteQueue();
  });
  EXPECT_EQ(session->stops, 2);
  EXPECT_TRUE(log.Contains(L"KeepAliveSession::StopKeepAliveInternal: no remote session"));
  EXPECT_TRUE(log.Contains(L"KeepAliveSession::SendCompleteQueue(): KeepAliveSession is NULL. SHOULD NOT HAPPEN!"));
}

TEST(KeepAliveChannel, SendViaChannelNeedsAnInstalledChannel)
{
  std::vector<kxhelper::CCommand> commands = {CommandOfSize(3)};
  kxdadivor::CKeepAliveChannel::SetInstance(nullptr);
  EXPECT_EQ(kxdadivor::CKeepAliveChannel::SendViaChannel(commands, true),
            kxdadivor::error::make_error_code(kxdadivor::error::no_remote_session));

  auto channel = std::make_unique<FakeKeepAliveChannel>();
  FakeKeepAliveChannel* installed = channel.get();
  kxdadivor::CKeepAliveChannel::SetInstance(std::move(channel));
  EXPECT_FALSE(kxdadivor::CKeepAliveChannel::SendViaChannel(commands, true));
  EXPECT_FALSE(kxdadivor::CKeepAliveChannel::SendViaChannel(std::move(commands), false));
  const auto sent = installed->GetSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].keep);
  EXPECT_FALSE(sent[1].keep);
  EXPECT_EQ(sent[1].commands.at(0).length, 3u);
  kxdadivor::CKeepAliveChannel::SetInstance(nullptr);
}

} // namespace KeepAliveSessionTests
} // namespace DadiVorTests
