#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/SingleShotTimerRegistrar.h"
#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Stopwatch/RuntimeCounter.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace SingleShotTimerTests
{

using boost::posix_time::milliseconds;
using boost::posix_time::seconds;

const std::wstring RefusedText = L"SingleShotTimerRegistrar::RegisterTimer: Timer registrations not possible.";

class SingleShotTimerManual : public testing::Test
{
protected:
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
};

TEST_F(SingleShotTimerManual, CallsEachCallbackOnceAfterItsDelay)
{
  kxhelper::SingleShotTimerRegistrar registrar(m_Clock);
  int a = 0;
  int b = 0;
  registrar.RegisterTimer([&]() { ++a; }, seconds(30));
  registrar.RegisterTimer([&]() { ++b; }, seconds(10));
  EXPECT_EQ(registrar.GetLiveTimerCount(), 2u);
  m_Clock->Advance(seconds(10) - milliseconds(1));
  EXPECT_EQ(b, 0);
  m_Clock->Advance(milliseconds(1));
  EXPECT_EQ(b, 1);
  // A timer whose callback ran is gone at the next purge.
  EXPECT_EQ(registrar.GetLiveTimerCount(), 1u);
  m_Clock->Advance(seconds(60));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(registrar.GetLiveTimerCount(), 0u);
}

TEST_F(SingleShotTimerManual, CancelTimersCancelsPendingOnesAndClosesRegistrations)
{
  zeliotest::LogCapture log(200);
  kxhelper::SingleShotTimerRegistrar registrar(m_Clock);
  int fired = 0;
  registrar.RegisterTimer([&]() { ++fired; }, seconds(1));
  registrar.CancelTimers();
  registrar.RegisterTimer([&]() { ++fired; }, seconds(1));
  m_Clock->Advance(seconds(5));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(m_Clock->PendingWaitCount(), 0u);
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{RefusedText});
}

TEST_F(SingleShotTimerManual, CancelWithoutTimersIsHarmlessTwice)
{
  zeliotest::LogCapture log(200);
  kxhelper::SingleShotTimerRegistrar registrar(m_Clock);
  registrar.CancelTimers();
  registrar.CancelTimers();
  EXPECT_TRUE(log.Texts().empty());
  registrar.RegisterTimer([]() { FAIL() << "registered after the cancel"; }, milliseconds(0));
  m_Clock->RunReady();
  EXPECT_TRUE(log.Contains(RefusedText));
}

TEST_F(SingleShotTimerManual, DestructionCancelsWhatIsLeft)
{
  int fired = 0;
  {
    kxhelper::SingleShotTimerRegistrar registrar(m_Clock);
    registrar.RegisterTimer([&]() { ++fired; }, seconds(1));
  }
  m_Clock->Advance(seconds(5));
  EXPECT_EQ(fired, 0);
}

TEST(SingleShotTimerAsio, AZeroDelayRunsOnTheNextRunOfTheService)
{
  boost::asio::io_context io;
  kxhelper::SingleShotTimerRegistrar registrar(boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(io));
  int fired = 0;
  registrar.RegisterTimer([&]() { ++fired; }, boost::posix_time::time_duration());
  EXPECT_EQ(fired, 0);
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(registrar.GetLiveTimerCount(), 0u);
}

TEST(SingleShotTimerAsio, RunsOnAWorkerOfTheDefaultService)
{
  kxhelper::SingleShotTimerRegistrar registrar;
  std::atomic<bool> fired{false};
  std::thread::id callbackThread;
  registrar.RegisterTimer(
      [&]() {
        callbackThread = std::this_thread::get_id();
        fired = true;
      },
      milliseconds(2));
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return fired.load(); }));
  EXPECT_NE(callbackThread, std::this_thread::get_id());
}

TEST(RuntimeCounter, StartIsTakenAtLoadAndReset)
{
  const std::uint64_t before = kxhelper::GetMonotonicSeconds();
  EXPECT_LE(kxhelper::GetRuntimeStart(), before);
  kxhelper::ResetRuntimeStart();
  const std::uint32_t start = kxhelper::GetRuntimeStart();
  const std::uint64_t after = kxhelper::GetMonotonicSeconds();
  EXPECT_GE(start, static_cast<std::uint32_t>(before));
  EXPECT_LE(start, static_cast<std::uint32_t>(after));
}

TEST(RuntimeCounter, MonotonicSecondsAreTheTickCountInWholeSeconds)
{
  const std::uint64_t ticksBefore = kxhelper::GetTickCountMs();
  const std::uint64_t seconds = kxhelper::GetMonotonicSeconds();
  const std::uint64_t ticksAfter = kxhelper::GetTickCountMs();
  EXPECT_GE(seconds, ticksBefore / 1000);
  EXPECT_LE(seconds, ticksAfter / 1000);
}

} // namespace SingleShotTimerTests
