#include "Core/Encryption/Backoff/Backoff.h"
#include "Core/Encryption/Backoff/BackoffError.h"
#include "Core/Encryption/Backoff/BackoffErrorCategory.h"
#include "Core/Encryption/Backoff/BackoffStrategy.h"
#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/io_context.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/system/error_code.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace BackoffTests
{

using boost::posix_time::seconds;
using kxencrypt::Backoff::AttemptNumber;
using kxencrypt::Backoff::BackoffError;
using kxencrypt::Backoff::CountStrategy;

using TimerPtr = kxstd::nn<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>>;

uint64_t Pow2(unsigned exponent)
{
  return uint64_t(1) << exponent;
}

// The composition the secure-network glue uses, with a random function that always answers its
// upper bound, so the delays are deterministic: min(2^(n-1), 1800) seconds.
kxencrypt::Backoff::TimeStrategy UpperBoundGlueStrategy()
{
  using namespace kxencrypt::Backoff;
  return CreateTimeStrategy(seconds(1),
                            CreateRandomizedStrategy([](uint64_t, uint64_t upper) { return upper; }, 1,
                                                     CreateCappedStrategy(1800, CreateExponentialStrategy())));
}

TEST(BackoffStrategy, ExponentialDoublesAndSaturatesAt2To63)
{
  const CountStrategy exponential = kxencrypt::Backoff::CreateExponentialStrategy();
  const std::vector<std::pair<uint64_t, uint64_t>> cases = {
      {1, 1}, {2, 2}, {3, 4}, {11, 1024}, {63, Pow2(62)}, {64, Pow2(63)}, {1000, Pow2(63)}, {UINT64_MAX, Pow2(63)}};
  for (const auto& [attempt, expected] : cases)
    EXPECT_EQ(exponential(attempt), expected) << "attempt " << attempt;
}

TEST(BackoffStrategy, CappedAt1800OverExponential)
{
  const CountStrategy capped =
      kxencrypt::Backoff::CreateCappedStrategy(1800, kxencrypt::Backoff::CreateExponentialStrategy());
  EXPECT_EQ(capped(11), 1024u);
  EXPECT_EQ(capped(12), 1800u);
  EXPECT_EQ(capped(1000), 1800u);
}

TEST(BackoffStrategy, RandomizedDrawsOnlyAboveTheMinimum)
{
  std::vector<std::pair<uint64_t, uint64_t>> draws;
  uint64_t innerValue = 1;
  const CountStrategy randomized = kxencrypt::Backoff::CreateRandomizedStrategy(
      [&draws](uint64_t low, uint64_t high) {
        draws.emplace_back(low, high);
        return uint64_t(77);
      },
      1, [&innerValue](AttemptNumber) { return innerValue; });

  EXPECT_EQ(randomized(5), 1u);
  EXPECT_TRUE(draws.empty());

  innerValue = 0; // below the minimum: the minimum, still without a draw
  EXPECT_EQ(randomized(5), 1u);
  EXPECT_TRUE(draws.empty());

  innerValue = 1024;
  EXPECT_EQ(randomized(5), 77u); // the random function's answer, unchanged
  EXPECT_THAT(draws, ::testing::ElementsAre(std::make_pair(uint64_t(1), uint64_t(1024))));
}

TEST(BackoffStrategy, TimeStrategyClampsTheFactorTo2To31Minus1)
{
  uint64_t innerValue = Pow2(40);
  const auto time =
      kxencrypt::Backoff::CreateTimeStrategy(seconds(1), [&innerValue](AttemptNumber) { return innerValue; });
  EXPECT_EQ(time(1), seconds(2147483647));
  innerValue = 3;
  EXPECT_EQ(time(1), seconds(3));

  const auto millis = kxencrypt::Backoff::CreateTimeStrategy(boost::posix_time::milliseconds(250),
                                                             [](AttemptNumber) { return uint64_t(6); });
  EXPECT_EQ(millis(1), boost::posix_time::milliseconds(1500));
}

TEST(BackoffStrategy, AttemptZeroAndEmptyInnerFunctionsAreRefused)
{
  const CountStrategy exponential = kxencrypt::Backoff::CreateExponentialStrategy();
  try
  {
    exponential(0);
    FAIL() << "attempt 0 was accepted";
  }
  catch (const std::invalid_argument& e)
  {
    EXPECT_STREQ(e.what(), "value out of range");
  }
  EXPECT_THROW(kxencrypt::Backoff::CreateCappedStrategy(5, CountStrategy())(1), std::bad_function_call);
  EXPECT_THROW(kxencrypt::Backoff::CreateTimeStrategy(seconds(1), CountStrategy())(1), std::bad_function_call);
}

TEST(BackoffError, CategoryNameAndMessages)
{
  const auto& category = kxencrypt::Backoff::GetBackoffErrorCategory();
  EXPECT_STREQ(category.name(), "BackoffError");
  EXPECT_EQ(category.message(0), "success");
  EXPECT_EQ(category.message(1), "unknown");
  EXPECT_EQ(category.message(2), "canceled");
  EXPECT_EQ(category.message(3), "can not schedule");
  EXPECT_EQ(category.message(4), "");
  EXPECT_EQ(category.message(-1), "");
  const boost::system::error_code canceled = BackoffError::Canceled;
  EXPECT_EQ(canceled.value(), 2);
  EXPECT_EQ(&canceled.category(), &category);
}

// Records each handler call with the manual clock's time at the call.
struct Calls
{
  explicit Calls(zeliotest::ManualDeadlineTimerFactory& clock)
    : clock(clock)
  {
  }

  kxencrypt::Backoff::IBackoff::Handler Handler(const std::string& name)
  {
    return [this, name](const boost::system::error_code& error) { entries.push_back({name, error, clock.Now()}); };
  }

  struct Entry
  {
    std::string name;
    boost::system::error_code error;
    boost::posix_time::ptime at;
  };
  zeliotest::ManualDeadlineTimerFactory& clock;
  std::vector<Entry> entries;
};

class BackoffManualClock : public ::testing::Test
{
protected:
  kxencrypt::Backoff::Backoff::TimerFactory TimerFactory()
  {
    return [this] {
      ++timersMade;
      return TimerPtr(clock.CreateTimer());
    };
  }

  zeliotest::ManualDeadlineTimerFactory clock;
  Calls calls{clock};
  int timersMade = 0;
};

TEST_F(BackoffManualClock, FirstAttemptRunsWithoutDelay)
{
  kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
  const auto start = clock.Now();
  backoff.Do(calls.Handler("first"));
  EXPECT_TRUE(calls.entries.empty()) << "the handler runs through the timer, not inside Do";
  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 1u);
  EXPECT_FALSE(calls.entries[0].error);
  EXPECT_EQ(calls.entries[0].at, start);
}

TEST_F(BackoffManualClock, WaitsGrowFromThePreviousCompletion)
{
  kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
  backoff.Do(calls.Handler("1"));
  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 1u);

  // Waits before attempts 2, 3 and 4: 1, 2 and 4 seconds, each from the previous completion.
  const std::vector<int> expectedWaits = {1, 2, 4};
  for (size_t i = 0; i < expectedWaits.size(); ++i)
  {
    const auto previous = calls.entries.back().at;
    backoff.Do(calls.Handler(std::to_string(i + 2)));
    clock.Advance(seconds(expectedWaits[i]) - boost::posix_time::milliseconds(1));
    EXPECT_EQ(calls.entries.size(), i + 1) << "attempt " << i + 2 << " ran early";
    clock.Advance(boost::posix_time::milliseconds(1));
    ASSERT_EQ(calls.entries.size(), i + 2);
    EXPECT_FALSE(calls.entries.back().error);
    EXPECT_EQ(calls.entries.back().at - previous, seconds(expectedWaits[i]));
  }

  // The delay runs from the completion, not from Do: after 10 idle seconds the 8-second wait
  // is over before it is asked for.
  clock.Advance(seconds(10));
  backoff.Do(calls.Handler("5"));
  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 5u);
  EXPECT_FALSE(calls.entries.back().error);
  EXPECT_EQ(timersMade, 6) << "one at construction, one per completion";
}

TEST_F(BackoffManualClock, SecondDoWhileWaitingCannotSchedule)
{
  kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
  backoff.Do(calls.Handler("first"));
  backoff.Do(calls.Handler("second"));
  ASSERT_EQ(calls.entries.size(), 1u);
  EXPECT_EQ(calls.entries[0].name, "second");
  EXPECT_EQ(calls.entries[0].error, boost::system::error_code(BackoffError::CanNotSchedule));
  EXPECT_EQ(calls.entries[0].error.message(), "can not schedule");

  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 2u);
  EXPECT_EQ(calls.entries[1].name, "first");
  EXPECT_FALSE(calls.entries[1].error);
}

TEST_F(BackoffManualClock, CancelWhileWaitingCancelsThatAndEveryLaterAttempt)
{
  kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
  backoff.Do(calls.Handler("first"));
  clock.RunReady();
  backoff.Do(calls.Handler("waiting"));
  backoff.Cancel();
  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 2u);
  EXPECT_EQ(calls.entries[1].error, boost::system::error_code(BackoffError::Canceled));
  EXPECT_EQ(calls.entries[1].at, calls.entries[0].at) << "cancelled at once, not after the wait";

  backoff.Do(calls.Handler("after"));
  ASSERT_EQ(calls.entries.size(), 3u) << "called at once, on the calling thread";
  EXPECT_EQ(calls.entries[2].error, boost::system::error_code(BackoffError::Canceled));
  EXPECT_EQ(timersMade, 2) << "a cancelled back-off makes no more timers";
  EXPECT_EQ(clock.PendingWaitCount(), 0u);
}

TEST_F(BackoffManualClock, DestroyingTheBackoffCancelsTheWaitingHandlerLater)
{
  {
    kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
    backoff.Do(calls.Handler("first"));
    clock.RunReady();
    backoff.Do(calls.Handler("waiting"));
  }
  EXPECT_EQ(calls.entries.size(), 1u);
  clock.RunReady();
  ASSERT_EQ(calls.entries.size(), 2u);
  EXPECT_EQ(calls.entries[1].error, boost::system::error_code(BackoffError::Canceled));
}

TEST_F(BackoffManualClock, HandlerMayAskForTheNextAttempt)
{
  // The usual pattern: each failed try asks for the next attempt from inside its handler.
  kxencrypt::Backoff::Backoff backoff(TimerFactory(), UpperBoundGlueStrategy());
  std::vector<boost::posix_time::ptime> tries;
  std::function<void(const boost::system::error_code&)> retry = [&](const boost::system::error_code& error) {
    ASSERT_FALSE(error);
    tries.push_back(clock.Now());
    if (tries.size() < 4)
      backoff.Do(retry);
  };
  const auto start = clock.Now();
  backoff.Do(retry);
  clock.Advance(seconds(60));
  ASSERT_EQ(tries.size(), 4u);
  EXPECT_EQ(tries[0], start);
  EXPECT_EQ(tries[1], start + seconds(1));
  EXPECT_EQ(tries[2], start + seconds(3));
  EXPECT_EQ(tries[3], start + seconds(7));
}

// A timer whose waits fail with a chosen error.
class FailingTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  explicit FailingTimer(std::vector<WaitHandler>& waits)
    : m_Waits(waits)
  {
  }
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration&) override { return 0; }
  boost::posix_time::ptime ExpiresAt() const override { return {}; }
  std::size_t SetExpiresAt(const boost::posix_time::ptime&) override { return 0; }
  void AsyncWait(WaitHandler handler) override { m_Waits.push_back(std::move(handler)); }
  std::size_t CancelNoThrow(boost::system::error_code& error) override
  {
    error = {};
    return 0;
  }
  void Cancel() override {}

private:
  std::vector<WaitHandler>& m_Waits;
};

TEST(BackoffTimerErrors, OtherTimerErrorsReachTheHandlerUnchanged)
{
  std::vector<kxasyncwrapper::IDeadlineTimer::WaitHandler> waits;
  kxencrypt::Backoff::Backoff backoff([&waits] { return TimerPtr(std::make_unique<FailingTimer>(waits)); },
                                      UpperBoundGlueStrategy());
  std::vector<boost::system::error_code> errors;
  backoff.Do([&errors](const boost::system::error_code& error) { errors.push_back(error); });
  ASSERT_EQ(waits.size(), 1u);
  const auto failure = boost::system::errc::make_error_code(boost::system::errc::bad_file_descriptor);
  waits[0](failure);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], failure);

  // The back-off goes on: the next attempt waits on a new timer.
  backoff.Do([&errors](const boost::system::error_code& error) { errors.push_back(error); });
  ASSERT_EQ(waits.size(), 2u);
}

TEST(BackoffTimerErrors, FactoryReturningNoTimerIsRefused)
{
  EXPECT_THROW(kxencrypt::Backoff::Backoff([] { return TimerPtr(std::unique_ptr<kxasyncwrapper::IDeadlineTimer>()); },
                                           UpperBoundGlueStrategy()),
               std::logic_error);
}

TEST(BackoffAsio, RealTimersCompleteAndCancel)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimerFactory factory(io);
  using namespace kxencrypt::Backoff;
  // Milliseconds instead of seconds keeps the real waits short: 0, 1, 2 and 4 ms.
  kxencrypt::Backoff::Backoff backoff(
      [&factory] { return TimerPtr(factory.CreateTimer()); },
      CreateTimeStrategy(boost::posix_time::milliseconds(1), CreateExponentialStrategy()));
  int completed = 0;
  std::function<void(const boost::system::error_code&)> retry = [&](const boost::system::error_code& error) {
    ASSERT_FALSE(error);
    if (++completed < 4)
      backoff.Do(retry);
  };
  backoff.Do(retry);
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(completed, 4);

  // A long wait cancelled from outside ends with "canceled", not with asio's own error.
  io.restart();
  kxencrypt::Backoff::Backoff slow([&factory] { return TimerPtr(factory.CreateTimer()); },
                                   CreateTimeStrategy(boost::posix_time::hours(1), CreateExponentialStrategy()));
  std::vector<boost::system::error_code> errors;
  slow.Do([&errors](const boost::system::error_code& error) { errors.push_back(error); });
  io.run_for(std::chrono::seconds(20));
  io.restart();
  slow.Do([&errors](const boost::system::error_code& error) { errors.push_back(error); });
  slow.Cancel();
  io.run_for(std::chrono::seconds(20));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_FALSE(errors[0]);
  EXPECT_EQ(errors[1], boost::system::error_code(BackoffError::Canceled));
}

} // namespace BackoffTests
