#include "Core/Encryption/Pool/BurstPool.h"
#include "Core/Encryption/Pool/IdRange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace BurstPoolTests
{

// A pool on a clock and a configuration that the test sets.
struct PoolFixture
{
  PoolFixture(uint64_t rate, uint64_t capacity, uint64_t startTime)
    : config{rate, capacity}
    , now(startTime)
  {
  }

  kxencrypt::BurstPool::Config config;
  uint64_t now;
  int configCalls = 0;
  kxencrypt::BurstPool pool{[this] {
                              ++configCalls;
                              return config;
                            },
                            [this] { return now; }};
};

TEST(BurstPool, FrozenClockAllowsExactlyTheCapacity)
{
  PoolFixture f(1000, 3, 5000);
  EXPECT_EQ(f.pool.GetAvailable(), 3u);
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_FALSE(f.pool.TryTake());
  EXPECT_EQ(f.pool.GetAvailable(), 0u);
}

TEST(BurstPool, RefillLandsOnWholeUnitBoundaries)
{
  PoolFixture f(1, 2, 1000); // one unit per 1000 clock units
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  f.now = 1999;
  EXPECT_EQ(f.pool.GetAvailable(), 0u);
  EXPECT_FALSE(f.pool.TryTake());
  f.now = 2000; // floor(2000/1000) - floor(1000/1000) = 1 unit back
  EXPECT_EQ(f.pool.GetAvailable(), 1u);
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_FALSE(f.pool.TryTake());

  // The refill counts from the last take (at 2000), and never beyond the capacity.
  f.now = 1000000;
  EXPECT_EQ(f.pool.GetAvailable(), 2u);
}

TEST(BurstPool, RefillUsesAbsoluteTimesNotElapsedTime)
{
  // Rate 500: a unit whenever now * 500 crosses a multiple of 1000, i.e. at every even time.
  PoolFixture f(500, 1, 1);
  EXPECT_TRUE(f.pool.TryTake());
  f.now = 2; // only one clock unit later, but the boundary at 2 has been crossed
  EXPECT_TRUE(f.pool.TryTake());
  f.now = 3;
  EXPECT_FALSE(f.pool.TryTake());
}

TEST(BurstPool, RateOrCapacityZeroSwitchesTheLimitOff)
{
  for (const auto& config : {kxencrypt::BurstPool::Config{0, 5}, kxencrypt::BurstPool::Config{1000, 0}})
  {
    PoolFixture f(config.rate, config.capacity, 7);
    for (int i = 0; i < 10; ++i)
      EXPECT_TRUE(f.pool.TryTake());
    EXPECT_EQ(f.pool.GetAvailable(), 0u);
    // The takes did not touch the state: with the limit on again the pool is full.
    f.config = {1000, 3};
    EXPECT_EQ(f.pool.GetAvailable(), 3u);
  }
}

TEST(BurstPool, ConfigurationIsReadOnEveryCall)
{
  PoolFixture f(1000, 2, 100);
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_FALSE(f.pool.TryTake());
  f.config.capacity = 5; // raised at run time: three more units
  EXPECT_EQ(f.pool.GetAvailable(), 3u);
  f.config.capacity = 1; // lowered below the units in use: nothing, never a wrap-around
  EXPECT_EQ(f.pool.GetAvailable(), 0u);
  EXPECT_FALSE(f.pool.TryTake());
  EXPECT_EQ(f.configCalls, 6);
}

TEST(BurstPool, ClockGoingBackwardsMakesThePoolFull)
{
  PoolFixture f(1, 3, 10000);
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_TRUE(f.pool.TryTake());
  EXPECT_FALSE(f.pool.TryTake());
  f.now = 5000;
  EXPECT_EQ(f.pool.GetAvailable(), 3u);
  EXPECT_TRUE(f.pool.TryTake());
}

TEST(BurstPool, ConcurrentTakesStayWithinASoftLimit)
{
  PoolFixture f(1, 100, 0); // a frozen clock: no refill during the run
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        taken += f.pool.TryTake() ? 1 : 0;
    });
  }
  for (auto& thread : threads)
    thread.join();
  // Racing takes may share a unit, so more than the capacity can succeed; but a take fails only
  // once a chain of at least 100 takes has filled the pool.
  EXPECT_GE(taken.load(), 100);
  EXPECT_LE(taken.load(), 4 * 200);
}

TEST(IdRange, BoundsAreInclusive)
{
  const kxencrypt::IdRange range{10, 20};
  EXPECT_FALSE(range.Contains(9));
  EXPECT_TRUE(range.Contains(10));
  EXPECT_TRUE(range.Contains(15));
  EXPECT_TRUE(range.Contains(20));
  EXPECT_FALSE(range.Contains(21));
  EXPECT_TRUE((kxencrypt::IdRange{0, UINT32_MAX}.Contains(UINT32_MAX)));
  EXPECT_FALSE((kxencrypt::IdRange{5, 4}.Contains(5))) << "an inverted range is empty";
}

TEST(IdRange, ContainsAnyOfAList)
{
  const std::vector<kxencrypt::IdRange> ranges = {{10, 20}, {100, 100}};
  EXPECT_TRUE(kxencrypt::IdRange::ContainsAny(ranges, 10));
  EXPECT_TRUE(kxencrypt::IdRange::ContainsAny(ranges, 100));
  EXPECT_FALSE(kxencrypt::IdRange::ContainsAny(ranges, 50));
  EXPECT_FALSE(kxencrypt::IdRange::ContainsAny({}, 0));
}

} // namespace BurstPoolTests
