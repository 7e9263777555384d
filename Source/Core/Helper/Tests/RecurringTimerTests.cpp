// Recurring timers on the manual clock (exact schedules) and, once, on the default I/O service.
// The registry of running timers is process-wide: counts are taken against the count at the start
// of the test, and the tests that stop all timers for good run in a process of their own.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/RecurringTimer.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerRegistry.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace RecurringTimerTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;

class RecurringTimerManual : public testing::Test
{
protected:
  // Milliseconds since the manual clock's start.
  long Elapsed() const
  {
    return static_cast<long>(
        (m_Clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
  }

  std::function<void()> Recorder(boost::posix_time::time_duration handlerTakes = boost::posix_time::time_duration())
  {
    return [this, handlerTakes]() {
      m_Ticks.push_back(Elapsed());
      m_Clock->Elapse(handlerTakes);
    };
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  kxasyncwrapper::RecurringTimerFactory m_Factory{m_Clock};
  std::vector<long> m_Ticks;
  const std::size_t m_RunningBefore = kxasyncwrapper::GetRunningRecurringTimerCount();
};

TEST_F(RecurringTimerManual, FixedDelayCountsFromTheEndOfTheHandler)
{
  auto timer = m_Factory.CreateTimer(Recorder(milliseconds(100)), milliseconds(300), true, true, false);
  m_Clock->Advance(seconds(2));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 700, 1100, 1500, 1900}));
}

TEST_F(RecurringTimerManual, FixedRateCountsFromThePreviousExpiry)
{
  auto timer = m_Factory.CreateTimer(Recorder(milliseconds(100)), milliseconds(300), true, true, true);
  m_Clock->Advance(seconds(1) + milliseconds(200));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 600, 900, 1200}));
}

TEST_F(RecurringTimerManual, FixedRateWithASlowHandlerTicksAgainAtOnce)
{
  auto timer = m_Factory.CreateTimer(Recorder(milliseconds(500)), milliseconds(300), true, true, true);
  m_Clock->Advance(seconds(1));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 800, 1300}));
}

TEST_F(RecurringTimerManual, CreatedIdleUnlessStartedNow)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300));
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
  m_Clock->Advance(seconds(1));
  EXPECT_TRUE(m_Ticks.empty());
  timer->Start();
  EXPECT_TRUE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
  m_Clock->Advance(milliseconds(300));
  EXPECT_EQ(m_Ticks, std::vector<long>{1300});
}

TEST_F(RecurringTimerManual, StartingTwiceRestartsThePeriod)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true, true, false);
  m_Clock->Advance(milliseconds(200));
  timer->Start();
  m_Clock->Advance(milliseconds(700));
  EXPECT_EQ(m_Ticks, (std::vector<long>{500, 800}));
}

TEST_F(RecurringTimerManual, FixedRateStartedTwiceMovesOneIntervalPastThePreviousExpiry)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true, true, true);
  m_Clock->Advance(milliseconds(100));
  timer->Start();
  m_Clock->Advance(milliseconds(800));
  EXPECT_EQ(m_Ticks, (std::vector<long>{600, 900}));
}

TEST_F(RecurringTimerManual, OneShotTicksOnceAndLeavesTheRegistry)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true, false, false);
  EXPECT_TRUE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
  m_Clock->Advance(seconds(5));
  EXPECT_EQ(m_Ticks, std::vector<long>{300});
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
  EXPECT_EQ(kxasyncwrapper::GetRunningRecurringTimerCount(), m_RunningBefore);
}

TEST_F(RecurringTimerManual, KeepsTickingAfterItsOwnerLetsGo)
{
  {
    auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true, true, false);
  }
  m_Clock->Advance(milliseconds(900));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 600, 900}));
  EXPECT_EQ(kxasyncwrapper::GetRunningRecurringTimerCount(), m_RunningBefore + 1);
}

TEST_F(RecurringTimerManual, StopEndsTicksAndTheCancelledWaitLeavesTheRegistry)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true, true, false);
  m_Clock->Advance(milliseconds(300));
  timer->Stop();
  EXPECT_TRUE(kxasyncwrapper::IsRecurringTimerRegistered(*timer)); // until the wait completes
  m_Clock->Advance(seconds(2));
  EXPECT_EQ(m_Ticks, std::vector<long>{300});
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));

  timer->Start(); // a stopped timer can run again
  m_Clock->Advance(milliseconds(300));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 2600}));
}

TEST_F(RecurringTimerManual, StopFromTheTickHandlerLetsItFinishAndArmsNothing)
{
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> self;
  int ticks = 0;
  bool finished = false;
  auto timer = m_Factory.CreateTimer(
      [&]() {
        ++ticks;
        self->Stop();
        finished = true;
      },
      milliseconds(300));
  self = timer;
  timer->Start();
  m_Clock->Advance(seconds(2));
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
  self.reset();
}

TEST_F(RecurringTimerManual, StopAndRunHandlerRunsTheStopHandlerOnceAndDropsTheTickHandler)
{
  int stops = 0;
  auto tickState = std::make_shared<int>(0);
  auto timer = m_Factory.CreateTimer([tickState]() { ++*tickState; }, milliseconds(300), true);
  timer->SetStopHandler([&]() { ++stops; });
  EXPECT_EQ(tickState.use_count(), 2);
  timer->StopAndRunHandler();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(tickState.use_count(), 1); // tick handler destroyed
  timer->StopAndRunHandler();
  EXPECT_EQ(stops, 1); // taken out by the first call
  m_Clock->Advance(seconds(1));
  EXPECT_EQ(*tickState, 0);

  // Without a tick handler a restarted timer arms, ticks nothing, and goes on.
  timer->Start();
  m_Clock->Advance(milliseconds(300));
  EXPECT_EQ(*tickState, 0);
}

TEST_F(RecurringTimerManual, StopAndRunHandlerWithoutAStopHandlerOnlyStops)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true);
  timer->StopAndRunHandler();
  m_Clock->Advance(seconds(1));
  EXPECT_TRUE(m_Ticks.empty());
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timer));
}

TEST_F(RecurringTimerManual, IntervalChangesFromTheNextArming)
{
  auto timer = m_Factory.CreateTimer(Recorder(), milliseconds(300), true);
  EXPECT_EQ(timer->GetInterval(), milliseconds(300));
  timer->SetInterval(milliseconds(100));
  EXPECT_EQ(timer->GetInterval(), milliseconds(100));
  m_Clock->Advance(milliseconds(500));
  EXPECT_EQ(m_Ticks, (std::vector<long>{300, 400, 500}));
}

TEST_F(RecurringTimerManual, StopAllStopsRunningTimersAndRefusesLaterStarts)
{
  ZELIOTEST_IN_OWN_PROCESS();
  int stopsA = 0;
  int stopsB = 0;
  auto running = m_Factory.CreateTimer(Recorder(), milliseconds(300), true);
  running->SetStopHandler([&]() { ++stopsA; });
  kxasyncwrapper::StopAllRecurringTimers();
  EXPECT_EQ(stopsA, 1);
  m_Clock->Advance(seconds(1));
  EXPECT_TRUE(m_Ticks.empty());
  EXPECT_EQ(kxasyncwrapper::GetRunningRecurringTimerCount(), 0u);

  auto late = m_Factory.CreateTimer(Recorder(), milliseconds(300));
  late->SetStopHandler([&]() { ++stopsB; });
  late->Start();
  EXPECT_EQ(stopsB, 1);
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*late));
}

TEST(RecurringTimerOwnership, StartWithoutASharedOwnerThrows)
{
  const std::size_t runningBefore = kxasyncwrapper::GetRunningRecurringTimerCount();
  zeliotest::ManualDeadlineTimerFactory clock;
  kxasyncwrapper::RecurringTimer timer(
      clock.CreateTimer(), []() {}, milliseconds(1), true, false);
  EXPECT_THROW(timer.Start(), boost::bad_weak_ptr);
  EXPECT_EQ(kxasyncwrapper::GetRunningRecurringTimerCount(), runningBefore);
}

TEST(RecurringTimerDefaultService, TicksOnTheDefaultIOServiceUntilStopped)
{
  std::atomic<int> ticks{0};
  kxasyncwrapper::RecurringTimerFactory factory;
  auto timer = factory.CreateTimer([&]() { ++ticks; }, milliseconds(2), true, true, true);
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return ticks >= 3; }));
  timer->Stop();
  EXPECT_TRUE(zeliotest::WaitUntil([&]() { return !kxasyncwrapper::IsRecurringTimerRegistered(*timer); }));
}

TEST(RecurringTimerDefaultService, StopAllStopsTimersTickingOnWorkers)
{
  ZELIOTEST_IN_OWN_PROCESS();
  constexpr int Timers = 16;
  std::atomic<int> ticked{0};
  std::atomic<int> stopped{0};
  kxasyncwrapper::RecurringTimerFactory factory;
  std::vector<kxstd::nn<boost::shared_ptr<kxasyncwrapper::IRecurringTimer>>> timers;
  for (int i = 0; i < Timers; ++i)
  {
    auto first = std::make_shared<std::atomic<bool>>(false);
    timers.push_back(factory.CreateTimer(
        [&ticked, first]() {
          if (!first->exchange(true))
            ++ticked;
        },
        milliseconds(1)));
    timers.back()->SetStopHandler([&stopped]() { ++stopped; });
    timers.back()->Start();
  }
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return ticked == Timers; }));
  kxasyncwrapper::StopAllRecurringTimers();
  EXPECT_EQ(stopped, Timers);
  EXPECT_TRUE(zeliotest::WaitUntil([]() { return kxasyncwrapper::GetRunningRecurringTimerCount() == 0; }));
  timers.front()->Start();    // refused: stops at once
  EXPECT_EQ(stopped, Timers); // its stop handler was taken out by the first stop
  EXPECT_FALSE(kxasyncwrapper::IsRecurringTimerRegistered(*timers.front()));
}

} // namespace RecurringTimerTests
