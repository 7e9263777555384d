#include "Core/Helper/AsyncWrapper/AsioDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/Std/nn.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace DeadlineTimerTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;

// Collects the outcomes of waits.
struct Outcomes
{
  kxasyncwrapper::IDeadlineTimer::WaitHandler Handler(const std::string& name)
  {
    return [this, name](const boost::system::error_code& error) {
      entries.push_back(name + (error == boost::asio::error::operation_aborted ? ":aborted"
                                : error                                        ? ":error"
                                                                               : ":ok"));
    };
  }
  std::vector<std::string> entries;
};

TEST(DeadlineTimerAsio, ExpiryIsNotADateTimeBeforeTheFirstSetting)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimerFactory factory(io);
  EXPECT_TRUE(factory.CreateTimer()->ExpiresAt().is_not_a_date_time());
  EXPECT_TRUE(factory.CreateSharedTimer()->ExpiresAt().is_not_a_date_time());
}

TEST(DeadlineTimerAsio, WaitCompletesAtTheExpiry)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimer timer(io);
  Outcomes outcomes;
  const auto before = boost::posix_time::microsec_clock::universal_time();
  EXPECT_EQ(timer.ExpiresFromNow(milliseconds(5)), 0u);
  EXPECT_GE(timer.ExpiresAt(), before + milliseconds(5));
  timer.AsyncWait(outcomes.Handler("wait"));
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(outcomes.entries, std::vector<std::string>{"wait:ok"});
  EXPECT_GE(boost::posix_time::microsec_clock::universal_time(), before + milliseconds(5));
}

TEST(DeadlineTimerAsio, SetExpiresAtAbortsThePendingWait)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimer timer(io);
  Outcomes outcomes;
  timer.ExpiresFromNow(seconds(30));
  timer.AsyncWait(outcomes.Handler("first"));
  const auto expiry = boost::posix_time::microsec_clock::universal_time() - seconds(1);
  EXPECT_EQ(timer.SetExpiresAt(expiry), 1u);
  EXPECT_EQ(timer.ExpiresAt(), expiry);
  timer.AsyncWait(outcomes.Handler("second"));
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(outcomes.entries, (std::vector<std::string>{"first:aborted", "second:ok"}));
}

TEST(DeadlineTimerAsio, CancelVariantsAbortPendingWaits)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimerFactory factory(io);
  auto timer = factory.CreateSharedTimer();
  Outcomes outcomes;
  timer->ExpiresFromNow(seconds(30));
  timer->AsyncWait(outcomes.Handler("a"));
  timer->AsyncWait(outcomes.Handler("b"));
  boost::system::error_code error = boost::asio::error::timed_out;
  EXPECT_EQ(timer->CancelNoThrow(error), 2u);
  EXPECT_FALSE(error);
  EXPECT_EQ(timer->CancelNoThrow(error), 0u);

  timer->AsyncWait(outcomes.Handler("c"));
  timer->Cancel();
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(outcomes.entries, (std::vector<std::string>{"a:aborted", "b:aborted", "c:aborted"}));
}

TEST(DeadlineTimerAsio, ExpiresFromNowCancelsAndCounts)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimer timer(io);
  Outcomes outcomes;
  timer.ExpiresFromNow(seconds(30));
  timer.AsyncWait(outcomes.Handler("old"));
  EXPECT_EQ(timer.ExpiresFromNow(milliseconds(1)), 1u);
  timer.AsyncWait(outcomes.Handler("new"));
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(outcomes.entries, (std::vector<std::string>{"old:aborted", "new:ok"}));
}

TEST(DeadlineTimerAsio, FactoryClockIsUtcNow)
{
  boost::asio::io_context io;
  kxasyncwrapper::AsioDeadlineTimerFactory factory(io);
  const auto before = boost::posix_time::microsec_clock::universal_time();
  const auto now = factory.Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, boost::posix_time::microsec_clock::universal_time());
}

TEST(DeadlineTimerNonNull, RefusesAnEmptyPointer)
{
  try
  {
    kxstd::nn<boost::shared_ptr<int>> pointer{boost::shared_ptr<int>()};
    FAIL() << "accepted an empty pointer";
  }
  catch (const std::logic_error& error)
  {
    EXPECT_STREQ(error.what(), "nn_checked nullable is null");
  }
  kxstd::nn<boost::shared_ptr<int>> pointer(boost::make_shared<int>(7));
  EXPECT_EQ(*pointer, 7);
  const boost::shared_ptr<int>& nullable = pointer;
  EXPECT_EQ(nullable.use_count(), 1);
}

// The manual factory that other libraries' tests use in place of real timers.
TEST(DeadlineTimerManual, AThirtySecondTimeOutRunsAtOnce)
{
  zeliotest::ManualDeadlineTimerFactory factory;
  auto timer = factory.CreateTimer();
  Outcomes outcomes;
  timer->ExpiresFromNow(seconds(30));
  EXPECT_EQ(timer->ExpiresAt(), zeliotest::ManualDeadlineTimerFactory::DefaultStart() + seconds(30));
  timer->AsyncWait(outcomes.Handler("timeout"));
  EXPECT_EQ(factory.Advance(seconds(29)), 0u);
  EXPECT_TRUE(outcomes.entries.empty());
  EXPECT_EQ(factory.Advance(seconds(1)), 1u);
  EXPECT_EQ(outcomes.entries, std::vector<std::string>{"timeout:ok"});
  EXPECT_EQ(factory.Now(), zeliotest::ManualDeadlineTimerFactory::DefaultStart() + seconds(30));
  EXPECT_EQ(factory.PendingWaitCount(), 0u);
}

TEST(DeadlineTimerManual, FiresInExpiryOrderAtTheirOwnTimes)
{
  zeliotest::ManualDeadlineTimerFactory factory;
  auto late = factory.CreateTimer();
  auto early = factory.CreateSharedTimer();
  std::vector<std::string> fired;
  late->ExpiresFromNow(seconds(2));
  late->AsyncWait([&](const boost::system::error_code&) {
    fired.push_back("late@" + boost::posix_time::to_simple_string(factory.Now().time_of_day()));
  });
  early->ExpiresFromNow(seconds(1));
  early->AsyncWait([&](const boost::system::error_code&) {
    fired.push_back("early@" + boost::posix_time::to_simple_string(factory.Now().time_of_day()));
    // Armed from a handler and due within the same advance.
    early->ExpiresFromNow(milliseconds(1500));
    early->AsyncWait([&](const boost::system::error_code&) {
      fired.push_back("rearmed@" + boost::posix_time::to_simple_string(factory.Now().time_of_day()));
    });
  });
  factory.Advance(seconds(10));
  EXPECT_EQ(fired, (std::vector<std::string>{"early@00:00:01", "late@00:00:02", "rearmed@00:00:02.500000"}));
}

TEST(DeadlineTimerManual, CancelledAndDestroyedTimersCompleteAborted)
{
  zeliotest::ManualDeadlineTimerFactory factory;
  Outcomes outcomes;
  auto cancelled = factory.CreateTimer();
  cancelled->ExpiresFromNow(seconds(1));
  cancelled->AsyncWait(outcomes.Handler("cancelled"));
  boost::system::error_code error;
  EXPECT_EQ(cancelled->CancelNoThrow(error), 1u);
  {
    auto destroyed = factory.CreateTimer();
    destroyed->ExpiresFromNow(seconds(1));
    destroyed->AsyncWait(outcomes.Handler("destroyed"));
  }
  EXPECT_TRUE(outcomes.entries.empty()); // never inside the call
  EXPECT_EQ(factory.RunReady(), 2u);
  EXPECT_EQ(outcomes.entries, (std::vector<std::string>{"cancelled:aborted", "destroyed:aborted"}));
  EXPECT_EQ(factory.Now(), zeliotest::ManualDeadlineTimerFactory::DefaultStart());
}

TEST(DeadlineTimerManual, AZeroIntervalLoopIsReportedNotHung)
{
  zeliotest::ManualDeadlineTimerFactory factory;
  auto timer = factory.CreateTimer();
  std::function<void(const boost::system::error_code&)> again = [&](const boost::system::error_code&) {
    timer->ExpiresFromNow(boost::posix_time::time_duration());
    timer->AsyncWait(again);
  };
  timer->ExpiresFromNow(boost::posix_time::time_duration());
  timer->AsyncWait(again);
  EXPECT_THROW(factory.RunReady(), std::runtime_error);
}

} // namespace DeadlineTimerTests
