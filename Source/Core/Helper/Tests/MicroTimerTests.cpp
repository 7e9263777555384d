#include "Core/Helper/Clock/TickCount.h"
#include "Core/Helper/Clock/TimeOfDay.h"
#include "Core/Helper/Stopwatch/MicroTimer.h"
#include "Core/Helper/Stopwatch/SampleMedian.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

namespace MicroTimerTests
{

// Clocks the tests set by hand.
std::int64_t s_Wall = 0;
std::uint64_t s_Tick = 0;
std::int64_t FakeWall()
{
  return s_Wall;
}
std::uint64_t FakeTick()
{
  return s_Tick;
}

struct CheckCase
{
  const char* name;
  std::int64_t wallChange;  // microseconds
  std::uint64_t tickChange; // milliseconds
  std::int64_t value;
  bool valid;
  std::wstring message;
};

class MicroTimerCheck : public testing::TestWithParam<CheckCase>
{
};

constexpr std::int64_t StartWall = 1700000000000000; // 2023-11-14, microseconds
constexpr std::uint64_t StartTick = 5000;

TEST_P(MicroTimerCheck, CrossChecksWallClockAgainstTicks)
{
  const CheckCase& c = GetParam();
  s_Wall = StartWall;
  s_Tick = StartTick;
  kxhelper::MicroTimer timer(&FakeWall, &FakeTick);
  s_Wall += c.wallChange;
  s_Tick += c.tickChange;
  const kxhelper::MicroTimerResult result = timer.GetCheckedElapsed();
  EXPECT_EQ(result.value, c.value);
  EXPECT_EQ(result.valid, c.valid);
  EXPECT_EQ(result.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, MicroTimerCheck,
                         testing::Values(CheckCase{"agreeing", 100000, 100, 100000, true, L""},
                                         CheckCase{"within16ms", 103500, 100, 103500, true, L""},
                                         CheckCase{"exactly16000", 116000, 100, 116000, true, L""},
                                         CheckCase{"exactly16000below", 84000, 100, 84000, true, L""},
                                         CheckCase{"16001", 116001, 100, 100000, false,
                                                   L"difference highres 116001 to lowres 100000 too large"},
                                         CheckCase{"forwardOneSecond", 1100000, 100, 100000, false,
                                                   L"difference highres 1100000 to lowres 100000 too large"},
                                         CheckCase{"backOneHour", 100000 - 3600000000LL, 100, 100000, false,
                                                   L"not monotonic start 1700000000000000 > end 1699996400100000"}),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(MicroTimerUnstarted, ReportsNotStarted)
{
  const kxhelper::MicroTimerResult result = kxhelper::MicroTimer::Check(0, 10, 5000000, 5000);
  EXPECT_EQ(result.value, 0);
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.message, L"not started");
}

TEST(MicroTimerFake, StartRestartsBothClocksAndElapsedIsUnchecked)
{
  s_Wall = StartWall;
  s_Tick = StartTick;
  kxhelper::MicroTimer timer(&FakeWall, &FakeTick);
  s_Wall += 250;
  EXPECT_EQ(timer.GetElapsed(), 250);
  EXPECT_EQ(timer.GetNow(), StartWall + 250);
  s_Wall += 5000000; // no tick moved: GetElapsed does not care
  EXPECT_EQ(timer.GetElapsed(), 5000250);
  timer.Start();
  s_Wall += 40000;
  s_Tick += 40;
  const kxhelper::MicroTimerResult result = timer.GetCheckedElapsed();
  EXPECT_TRUE(result.valid);
  EXPECT_EQ(result.value, 40000);
}

// The default clocks: the wall clock is read, and a measurement has started. Whether two real
// clocks agree within 16 ms depends on the scheduler, so the check itself is tested above with
// clocks set by hand.
TEST(MicroTimerReal, RunsOnTheWallClockFromConstruction)
{
  const std::int64_t before = kxhelper::GetTimeOfDayMicroseconds();
  kxhelper::MicroTimer timer;
  const std::int64_t now = timer.GetNow();
  const std::int64_t elapsed = timer.GetElapsed();
  const std::int64_t after = kxhelper::GetTimeOfDayMicroseconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  EXPECT_GE(elapsed, 0);
  EXPECT_LE(elapsed, after - before);
  EXPECT_NE(timer.GetCheckedElapsed().message, L"not started");
}

TEST(MicroTimerClocks, WallClockIsGettimeofdayInMicroseconds)
{
  timeval before{};
  gettimeofday(&before, nullptr);
  const std::int64_t now = kxhelper::GetTimeOfDayMicroseconds();
  timeval after{};
  gettimeofday(&after, nullptr);
  EXPECT_GE(now, static_cast<std::int64_t>(before.tv_sec) * 1000000 + before.tv_usec);
  EXPECT_LE(now, static_cast<std::int64_t>(after.tv_sec) * 1000000 + after.tv_usec);
}

TEST(MicroTimerClocks, TickCountIsMonotonicMilliseconds)
{
  const auto steadyBefore =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  const std::uint64_t ticks = kxhelper::GetTickCountMs();
  const auto steadyAfter =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  // steady_clock is CLOCK_MONOTONIC on Linux.
  EXPECT_GE(ticks, static_cast<std::uint64_t>(steadyBefore));
  EXPECT_LE(ticks, static_cast<std::uint64_t>(steadyAfter));
}

struct MedianCase
{
  std::vector<std::uint64_t> samples;
  std::uint64_t median;
};

class SampleMedianCases : public testing::TestWithParam<MedianCase>
{
};

TEST_P(SampleMedianCases, MedianIsTheValueAtHalfTheCount)
{
  kxhelper::SampleMedian median;
  for (std::uint64_t sample : GetParam().samples)
    median.Add(sample);
  EXPECT_EQ(median.GetCount(), GetParam().samples.size());
  EXPECT_EQ(median.GetMedian(), GetParam().median);
  EXPECT_EQ(median.GetCount(), GetParam().samples.size());
}

constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(Samples, SampleMedianCases,
                         testing::Values(MedianCase{{5, 1, 4, 2}, 4}, MedianCase{{}, 0}, MedianCase{{7}, 7},
                                         MedianCase{{3, 1, 2}, 2}, MedianCase{{Max, 1, 2}, 2},
                                         MedianCase{{Max, Max - 1, 0, 1}, Max - 1}, MedianCase{{9, 9, 9, 1}, 9}));

TEST(SampleMedian, AddAfterAMedianAndClear)
{
  kxhelper::SampleMedian median;
  for (std::uint64_t sample : {50u, 10u, 40u})
    median.Add(sample);
  EXPECT_EQ(median.GetMedian(), 40u);
  median.Add(20);
  median.Add(30);
  EXPECT_EQ(median.GetCount(), 5u);
  EXPECT_EQ(median.GetMedian(), 30u);
  median.Clear();
  EXPECT_EQ(median.GetCount(), 0u);
  EXPECT_EQ(median.GetMedian(), 0u);
}

} // namespace MicroTimerTests
