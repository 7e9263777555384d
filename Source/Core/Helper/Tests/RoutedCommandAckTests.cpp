// Acknowledgements of routed commands: the "RCommand" error category, the receiver's shared
// acknowledgement chain, the sender's process-wide acknowledgement map with its time-outs, and
// the wrapper that hands answers to callers.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/RoutedCommand/AckWrapper.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

namespace RoutedCommandAckTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::CRCmdAck;
using kxhelper::RCmdAckContent;
using kxhelper::RCmdAckMap;
using namespace std::chrono_literals;

// Generous bound for waits on conditions; they normally hold within milliseconds.
constexpr std::chrono::seconds WaitBound{20};
constexpr std::chrono::hours NoTimeout{1};

kxhelper::ByteArrayTuple Empty()
{
  return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
}

// Records the calls of acknowledgement handlers by key; threads can wait for a number of calls.
class CallLog
{
public:
  struct Call
  {
    uint32_t key;
    kxrcmd::AckResult result;
    uint32_t sender;
    Bytes payload;
  };

  RCmdAckMap::AckHandler Handler(uint32_t key)
  {
    return [this, key](kxrcmd::AckResult result, uint32_t sender, const kxhelper::ByteArrayTuple& payload) {
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(Call{key, result, sender, ToBytes(payload)});
      }
      m_Changed.notify_all();
    };
  }

  bool WaitForCalls(size_t count)
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, WaitBound, [&] { return m_Calls.size() >= count; });
  }

  std::vector<Call> Calls()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
  }

  std::vector<kxrcmd::AckResult> Results()
  {
    std::vector<kxrcmd::AckResult> results;
    for (const Call& call : Calls())
      results.push_back(call.result);
    return results;
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::vector<Call> m_Calls;
};

// ---------------------------------------------------------------------------------------------
// Error category

TEST(RoutedCommandErrorCategory, NameAndMessages)
{
  EXPECT_STREQ(kxrcmd::GetErrorCategory().name(), "RCommand");
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Success"},
      {1, "Timeout"},
      {2, "No route"},
      {3, "Cancel"},
      {4, "Command not handled by receiver"},
      {5, "Unknown error"},
      {6, "No Keepalive"},
      {7, "Unknown error 7"},
      {9, "Unknown error 9"},
      {-1, "Unknown error -1"},
  };
  for (const auto& item : cases)
    EXPECT_EQ(kxrcmd::MakeRCommandErrorCode(item.first).message(), item.second) << item.first;
  EXPECT_FALSE(kxrcmd::MakeRCommandErrorCode(0));
  EXPECT_TRUE(kxrcmd::MakeRCommandErrorCode(1));
  // As boost prints it, which log lines of the network layers rely on.
  std::ostringstream printed;
  printed << kxrcmd::MakeRCommandErrorCode(1);
  EXPECT_EQ(printed.str(), "RCommand:1");
}

TEST(RoutedCommandErrorCategory, AckResultsMapToCodes)
{
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 5}, {6, 4}, {7, 5}, {8, 6}, {9, 5}, {0xFFFFFFFF, 5},
  };
  for (const auto& item : cases)
  {
    const boost::system::error_code code = kxrcmd::MakeAckErrorCode(static_cast<kxrcmd::AckResult>(item.first));
    EXPECT_EQ(code.value(), item.second) << item.first;
    EXPECT_EQ(&code.category(), &kxrcmd::GetErrorCategory());
  }
}

// ---------------------------------------------------------------------------------------------
// Receiver's acknowledgement chain

// Counts the firings of acknowledgement callbacks and keeps the content each saw.
struct Fired
{
  std::atomic<int> count{0};
  kxrcmd::AckResult result = kxrcmd::AckUnknownError;
  Bytes payload;

  CRCmdAck::Callback Callback()
  {
    return [this](RCmdAckContent& content) {
      result = content.result;
      payload = ToBytes(content.payload);
      ++count;
    };
  }
};

TEST(RCmdAckChain, RootDestroyedUnsetFiresOnceWithNotHandled)
{
  Fired fired;
  auto ack = CRCmdAck::MakeAck(fired.Callback());
  EXPECT_EQ(ack->GetContent().result, kxrcmd::AckNotHandled);
  auto holder = ack;
  ack.reset();
  EXPECT_EQ(fired.count, 0);
  holder.reset();
  EXPECT_EQ(fired.count, 1);
  EXPECT_EQ(fired.result, kxrcmd::AckNotHandled);
  EXPECT_TRUE(fired.payload.empty());
}

TEST(RCmdAckChain, SetResultFiresAtOnceAndDestructionNoMore)
{
  Fired fired;
  auto ack = CRCmdAck::MakeAck(fired.Callback());
  ack->SetResult(Tuple({1, 2, 3}), kxrcmd::AckSuccess);
  EXPECT_EQ(fired.count, 1);
  EXPECT_EQ(fired.result, kxrcmd::AckSuccess);
  EXPECT_EQ(fired.payload, (Bytes{1, 2, 3}));
  ack->SetResult(Empty(), kxrcmd::AckNoRoute);
  ack.reset();
  EXPECT_EQ(fired.count, 1);
}

TEST(RCmdAckChain, ContentChangedInPlaceIsWhatTheLastReleaseSends)
{
  Fired fired;
  auto ack = CRCmdAck::MakeAck(fired.Callback());
  ack->GetContent().result = kxrcmd::AckDeliveredUnpacked;
  ack.reset();
  EXPECT_EQ(fired.result, kxrcmd::AckDeliveredUnpacked);
}

TEST(RCmdAckChain, RootFiresAfterAllDerivedAreGone)
{
  Fired root, first, second;
  auto rootAck = CRCmdAck::MakeAck(root.Callback());
  auto firstAck = CRCmdAck::MakeDerivedAck(*rootAck, first.Callback());
  auto secondAck = CRCmdAck::MakeDerivedAck(*rootAck, second.Callback());
  EXPECT_EQ(&firstAck->GetContent(), &rootAck->GetContent());

  rootAck.reset();
  firstAck.reset();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(root.count, 0);
  secondAck.reset();
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(root.count, 1);
  EXPECT_EQ(root.result, kxrcmd::AckNotHandled);
}

TEST(RCmdAckChain, SetResultOnDerivedFiresItAndTheRootAtOnce)
{
  Fired root, first, second, grandchild;
  auto rootAck = CRCmdAck::MakeAck(root.Callback());
  auto firstAck = CRCmdAck::MakeDerivedAck(*rootAck, first.Callback());
  auto secondAck = CRCmdAck::MakeDerivedAck(*rootAck, second.Callback());
  auto grandAck = CRCmdAck::MakeDerivedAck(*secondAck, grandchild.Callback());

  grandAck->SetResult(Tuple({9}), kxrcmd::AckSuccess);
  EXPECT_EQ(grandchild.count, 1);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(root.count, 1);
  EXPECT_EQ(root.payload, Bytes{9});
  EXPECT_EQ(first.count, 0);

  // The sibling fires on release, seeing the shared content; nothing fires twice.
  firstAck.reset();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(first.result, kxrcmd::AckSuccess);
  grandAck.reset();
  secondAck.reset();
  rootAck.reset();
  EXPECT_EQ(grandchild.count + second.count + root.count, 3);
}

TEST(RCmdAckChain, DerivingFromAnAckOnItsWayOutThrowsBadWeakPtr)
{
  bool threw = false;
  CRCmdAck* raw = nullptr;
  auto ack = CRCmdAck::MakeAck([&](RCmdAckContent&) {
    try
    {
      CRCmdAck::MakeDerivedAck(*raw, CRCmdAck::Callback());
    }
    catch (const boost::bad_weak_ptr&)
    {
      threw = true;
    }
  });
  raw = ack.get();
  ack.reset();
  EXPECT_TRUE(threw);
}

TEST(RCmdAckChain, RacingLinksFireTheRootExactlyOnce)
{
  for (int round = 0; round < 200; ++round)
  {
    Fired root;
    auto rootAck = CRCmdAck::MakeAck(root.Callback());
    std::vector<boost::shared_ptr<CRCmdAck>> derived;
    for (int i = 0; i < 4; ++i)
      derived.push_back(CRCmdAck::MakeDerivedAck(*rootAck, CRCmdAck::Callback()));
    rootAck.reset();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
      auto link = std::move(derived[i]);
      threads.emplace_back([link = std::move(link), i]() mutable {
        // Half answer, half just let go: the root still fires exactly once.
        if (i % 2 == 0)
          link->SetResult(Empty(), kxrcmd::AckSuccess);
        link.reset();
      });
    }
    for (auto& thread : threads)
      thread.join();
    ASSERT_EQ(root.count, 1) << "round " << round;
  }
}

// ---------------------------------------------------------------------------------------------
// Sender's acknowledgement map

class RCmdAckMapTest : public testing::Test
{
protected:
  // The map is process-wide: start each test enabled and empty, and leave it so.
  void SetUp() override { RCmdAckMap::CancelAll(false); }
  void TearDown() override { RCmdAckMap::CancelAll(false); }

  static uint32_t NewId() { return RCmdAckMap::ReserveCommandIDs(1); }

  CallLog log;
};

TEST_F(RCmdAckMapTest, AnswerReachesTheHandlerOnceThenTheKeyIsUnknown)
{
  zeliotest::LogCapture capture(100);
  const uint32_t id = NewId();
  RCmdAckMap::AddAckHandler(id, 77, log.Handler(id), NoTimeout);
  // Another target under the same command id is another key.
  RCmdAckMap::RemoveAckHandler(id, 78, 5, kxrcmd::AckSuccess, Empty());
  EXPECT_TRUE(log.Calls().empty());

  RCmdAckMap::RemoveAckHandler(id, 77, 5, kxrcmd::AckSuccess, Tuple({4, 5}));
  ASSERT_EQ(log.Calls().size(), 1u);
  EXPECT_EQ(log.Calls()[0].result, kxrcmd::AckSuccess);
  EXPECT_EQ(log.Calls()[0].sender, 5u);
  EXPECT_EQ(log.Calls()[0].payload, (Bytes{4, 5}));

  RCmdAckMap::RemoveAckHandler(id, 77, 6, kxrcmd::AckNoRoute, Tuple({1, 2, 3}));
  EXPECT_EQ(log.Calls().size(), 1u);
  EXPECT_TRUE(capture.Contains(L"RCmdAckMap::RemoveAckHandler(): AckMapEntry not found, CmdID " + std::to_wstring(id) +
                               L", TargetID 77, SenderID: 6, AckResult: 3, Payload: 3 Bytes"));
}

TEST_F(RCmdAckMapTest, TimeoutCallsWithTimeoutAndSenderZero)
{
  const uint32_t id = NewId();
  boost::system::error_code wrapped;
  std::atomic<bool> done{false};
  kxrcmd::AckCallback callback = [&](const boost::system::error_code& error, const kxhelper::BCommand& answer) {
    wrapped = error;
    EXPECT_EQ(answer, kxhelper::BCommand());
    done = true;
  };
  RCmdAckMap::AddAckHandler(
      id, 1,
      [&, callback](kxrcmd::AckResult result, uint32_t sender, const kxhelper::ByteArrayTuple& payload) {
        kxrcmd::AckWrapper(callback, result, sender, payload);
        log.Handler(id)(result, sender, payload);
      },
      20ms);
  ASSERT_TRUE(log.WaitForCalls(1));
  const auto call = log.Calls().at(0);
  EXPECT_EQ(call.result, kxrcmd::AckTimeout);
  EXPECT_EQ(call.sender, 0u);
  EXPECT_TRUE(call.payload.empty());
  EXPECT_TRUE(done);
  EXPECT_EQ(wrapped.value(), 1);
  EXPECT_EQ(wrapped.message(), "Timeout");
}

TEST_F(RCmdAckMapTest, AnsweredEntryNeverTimesOut)
{
  const uint32_t answered = NewId();
  const uint32_t witness = NewId();
  RCmdAckMap::AddAckHandler(answered, 1, log.Handler(answered), 30ms);
  RCmdAckMap::RemoveAckHandler(answered, 1, 9, kxrcmd::AckSuccess, Empty());
  // A later time-out: once it has fired, the answered entry's would have fired too.
  RCmdAckMap::AddAckHandler(witness, 1, log.Handler(witness), 90ms);
  ASSERT_TRUE(log.WaitForCalls(2));
  const auto calls = log.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].key, answered);
  EXPECT_EQ(calls[0].result, kxrcmd::AckSuccess);
  EXPECT_EQ(calls[1].key, witness);
  EXPECT_EQ(calls[1].result, kxrcmd::AckTimeout);
}

TEST_F(RCmdAckMapTest, CancelAllCancelsInKeyOrderAndDisablesUntilEnabled)
{
  // Registered out of order; the key orders by CommandID first, then TargetID.
  RCmdAckMap::AddAckHandler(30, 1, log.Handler(3), NoTimeout);
  RCmdAckMap::AddAckHandler(10, 2, log.Handler(2), NoTimeout);
  RCmdAckMap::AddAckHandler(10, 1, log.Handler(1), NoTimeout);
  RCmdAckMap::CancelAll(true);
  ASSERT_EQ(log.Calls().size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(log.Calls()[i].key, i + 1);
    EXPECT_EQ(log.Calls()[i].result, kxrcmd::AckCancel);
    EXPECT_EQ(log.Calls()[i].sender, 0u);
  }

  // Disabled: a new handler is cancelled at once, inside the call.
  RCmdAckMap::AddAckHandler(40, 1, log.Handler(4), NoTimeout);
  ASSERT_EQ(log.Calls().size(), 4u);
  EXPECT_EQ(log.Calls()[3].result, kxrcmd::AckCancel);

  // Enabled again: handlers wait; CancelAll(false) cancels them and keeps the map enabled.
  RCmdAckMap::CancelAll(false);
  RCmdAckMap::AddAckHandler(50, 1, log.Handler(5), NoTimeout);
  EXPECT_EQ(log.Calls().size(), 4u);
  RCmdAckMap::CancelAll(false);
  ASSERT_EQ(log.Calls().size(), 5u);
  RCmdAckMap::AddAckHandler(60, 1, log.Handler(6), NoTimeout);
  EXPECT_EQ(log.Calls().size(), 5u);
  RCmdAckMap::RemoveAckHandler(60, 1, 2, kxrcmd::AckSuccess, Empty());
  EXPECT_EQ(log.Results().back(), kxrcmd::AckSuccess);
}

TEST_F(RCmdAckMapTest, DuplicateKeyKeepsTheFirstHandler)
{
  zeliotest::LogCapture capture(300);
  const uint32_t id = NewId();
  RCmdAckMap::AddAckHandler(id, 3, log.Handler(1), NoTimeout);
  RCmdAckMap::AddAckHandler(id, 3, log.Handler(2), 1ms);
  EXPECT_TRUE(capture.Contains(L"RCmdAckMap::AddAckHandler(): Insert failed, CommandID: " + std::to_wstring(id) +
                               L", TargetID: 3"));
  // The dropped handler's short time-out does not take the first entry with it.
  const uint32_t witness = NewId();
  RCmdAckMap::AddAckHandler(witness, 3, log.Handler(3), 20ms);
  ASSERT_TRUE(log.WaitForCalls(1));
  RCmdAckMap::RemoveAckHandler(id, 3, 8, kxrcmd::AckSuccess, Empty());
  ASSERT_EQ(log.Calls().size(), 2u);
  EXPECT_EQ(log.Calls()[0].key, 3u);
  EXPECT_EQ(log.Calls()[1].key, 1u);
  EXPECT_EQ(log.Calls()[1].result, kxrcmd::AckSuccess);
}

TEST_F(RCmdAckMapTest, SendErrorGivesNoKeepaliveOnlyForAnErrorAndACommandId)
{
  const uint32_t id = NewId();
  RCmdAckMap::AddAckHandler(id, 4, log.Handler(id), NoTimeout);
  RCmdAckMap::RemoveAckHandlerOnSendError(id, 4, 1, boost::system::error_code());
  RCmdAckMap::AddAckHandler(0, 4, log.Handler(0), NoTimeout);
  RCmdAckMap::RemoveAckHandlerOnSendError(0, 4, 1, kxrcmd::MakeRCommandErrorCode(2));
  EXPECT_TRUE(log.Calls().empty());
  RCmdAckMap::RemoveAckHandlerOnSendError(id, 4, 1, kxrcmd::MakeRCommandErrorCode(2));
  ASSERT_EQ(log.Calls().size(), 1u);
  EXPECT_EQ(log.Calls()[0].result, kxrcmd::AckNoKeepalive);
  EXPECT_EQ(log.Calls()[0].sender, 1u);
}

TEST_F(RCmdAckMapTest, HandlersMayUseTheMapThemselves)
{
  const uint32_t first = NewId();
  const uint32_t second = NewId();
  RCmdAckMap::AddAckHandler(
      first, 1,
      [&](kxrcmd::AckResult result, uint32_t sender, const kxhelper::ByteArrayTuple& payload) {
        log.Handler(first)(result, sender, payload);
        RCmdAckMap::AddAckHandler(second, 1, log.Handler(second), NoTimeout);
        RCmdAckMap::RemoveAckHandler(second, 1, 0, kxrcmd::AckNoRoute, Empty());
      },
      NoTimeout);
  RCmdAckMap::CancelAll(false);
  EXPECT_EQ(log.Results(), (std::vector<kxrcmd::AckResult>{kxrcmd::AckCancel, kxrcmd::AckNoRoute}));
}

// Answers, time-outs and cancels race from several threads; every handler fires exactly once.
TEST_F(RCmdAckMapTest, EveryHandlerFiresExactlyOnceUnderRaces)
{
  constexpr uint32_t Count = 2000;
  const uint32_t first = RCmdAckMap::ReserveCommandIDs(Count);
  std::vector<std::atomic<int>> fired(Count);
  std::atomic<int> total{0};
  std::mutex mutex;
  std::condition_variable changed;

  std::atomic<bool> start{false};
  std::thread registrar([&] {
    while (!start)
      std::this_thread::yield();
    for (uint32_t i = 0; i < Count; ++i)
    {
      RCmdAckMap::AddAckHandler(
          first + i, 7,
          [&, i](kxrcmd::AckResult, uint32_t, const kxhelper::ByteArrayTuple&) {
            ++fired[i];
            ++total;
            std::lock_guard<std::mutex> lock(mutex);
            changed.notify_all();
          },
          std::chrono::milliseconds(i % 3));
    }
  });
  auto answerer = [&](uint32_t offset) {
    while (!start)
      std::this_thread::yield();
    for (uint32_t i = offset; i < Count; i += 2)
      RCmdAckMap::RemoveAckHandler(first + i, 7, 7, kxrcmd::AckSuccess, Empty());
  };
  std::thread answerEven(answerer, 0);
  std::thread answerOdd(answerer, 1);
  std::thread canceller([&] {
    while (!start)
      std::this_thread::yield();
    for (int i = 0; i < 50; ++i)
    {
      RCmdAckMap::CancelAll(false);
      std::this_thread::yield();
    }
  });
  start = true;
  registrar.join();
  answerEven.join();
  answerOdd.join();
  canceller.join();
  // What is still waiting now goes by its time-out.
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, WaitBound, [&] { return total >= int(Count); }));
  }
  for (uint32_t i = 0; i < Count; ++i)
    ASSERT_EQ(fired[i], 1) << "entry " << i;
}

TEST(RoutedCommandIds, ReservationsAreConsecutiveAndNeverOverlap)
{
  const uint32_t a = RCmdAckMap::ReserveCommandIDs(3);
  const uint32_t b = RCmdAckMap::ReserveCommandIDs(1);
  EXPECT_EQ(b, a + 3);

  std::vector<std::vector<uint32_t>> taken(4);
  std::vector<std::thread> threads;
  for (auto& ids : taken)
    threads.emplace_back([&ids] {
      for (int i = 0; i < 1000; ++i)
        ids.push_back(RCmdAckMap::ReserveCommandIDs(2));
    });
  for (auto& thread : threads)
    thread.join();
  std::set<uint32_t> all;
  for (const auto& ids : taken)
    for (uint32_t id : ids)
    {
      EXPECT_TRUE(all.insert(id).second);
      EXPECT_TRUE(all.insert(id + 1).second);
    }
}

// ---------------------------------------------------------------------------------------------
// Wrapper for callers

struct WrappedCall
{
  int calls = 0;
  boost::system::error_code error;
  kxhelper::BCommand answer;

  kxrcmd::AckCallback Callback()
  {
    return [this](const boost::system::error_code& e, const kxhelper::BCommand& a) {
      ++calls;
      error = e;
      answer = a;
    };
  }
};

TEST(RoutedCommandAckWrapper, SuccessCarriesTheAnswerCommand)
{
  kxhelper::BCommand answer(42);
  answer.AddParamUInt(1, 0xDEADBEEF);
  WrappedCall call;
  kxrcmd::AckWrapper(call.Callback(), kxrcmd::AckSuccess, 3, answer.Serialize());
  EXPECT_EQ(call.calls, 1);
  EXPECT_FALSE(call.error);
  EXPECT_EQ(call.answer, answer);
}

TEST(RoutedCommandAckWrapper, OtherResultsGiveTheirCodeAndAnEmptyCommand)
{
  kxhelper::BCommand answer(42);
  answer.AddParamUInt(1, 1);
  WrappedCall call;
  kxrcmd::AckWrapper(call.Callback(), kxrcmd::AckNotHandled, 3, answer.Serialize());
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.error.value(), 4);
  EXPECT_EQ(call.error.message(), "Command not handled by receiver");
  EXPECT_EQ(call.answer, kxhelper::BCommand());

  // A length without bytes is no answer.
  WrappedCall borrowed;
  kxrcmd::AckWrapper(borrowed.Callback(), kxrcmd::AckSuccess, 3,
                     kxhelper::ByteArrayTuple(5, boost::shared_array<unsigned char>()));
  EXPECT_EQ(borrowed.calls, 1);
  EXPECT_EQ(borrowed.answer, kxhelper::BCommand());

  // An empty callback is not called and does not fail.
  kxrcmd::AckWrapper(kxrcmd::AckCallback(), kxrcmd::AckSuccess, 3, answer.Serialize());
}

TEST(RoutedCommandAckWrapper, MalformedAnswerIsLoggedAndStillReported)
{
  zeliotest::LogCapture capture(200);
  WrappedCall call;
  // Type 42, one parameter announced, its header cut short.
  kxrcmd::AckWrapper(call.Callback(), kxrcmd::AckSuccess, 12345, Tuple({42, 1, 1, 9}));
  EXPECT_EQ(call.calls, 1);
  EXPECT_FALSE(call.error);
  EXPECT_TRUE(capture.Contains(L"kxrcmd::AckWrapper(): deserialize of data failed from 12345"));
}

} // namespace RoutedCommandAckTests
