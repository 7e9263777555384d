#include "Core/Helper/Random/KXAutoSeededRandomPool.h"
#include "Core/Helper/Random/RandomNumber.h"
#include "Core/Helper/Random/ThreadRandomGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

namespace RandomTestsDetail
{

using kxhelper::GetRandomNumber;
using kxhelper::GetThreadRandomNumber;
using kxhelper::ThreadRandomGenerator;

TEST(RandomNumbers, EqualBoundsGiveTheBound)
{
  for (const uint32_t bound : {0u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu})
  {
    EXPECT_EQ(GetRandomNumber(bound, bound), bound);
    EXPECT_EQ(GetThreadRandomNumber(bound, bound), bound);
  }
}

TEST(RandomNumbers, FullRangeReachesTheUpperHalf)
{
  // The engine's own range ends below 2^31; the full 32-bit span must still be covered.
  bool poolHigh = false;
  bool threadHigh = false;
  for (int i = 0; i < 200 && !(poolHigh && threadHigh); ++i)
  {
    poolHigh |= GetRandomNumber(0, 0xFFFFFFFFu) > 0x7FFFFFFFu;
    threadHigh |= GetThreadRandomNumber(0, 0xFFFFFFFFu) > 0x7FFFFFFFu;
  }
  EXPECT_TRUE(poolHigh);
  EXPECT_TRUE(threadHigh);
}

TEST(RandomNumbers, SmallRangesStayInsideAndCoverEveryValue)
{
  std::set<uint32_t> pool;
  std::set<uint32_t> thread;
  for (int i = 0; i < 1000; ++i)
  {
    const uint32_t a = GetRandomNumber(1, 9);
    const uint32_t b = GetThreadRandomNumber(10, 33);
    ASSERT_TRUE(a >= 1 && a <= 9) << a;
    ASSERT_TRUE(b >= 10 && b <= 33) << b;
    pool.insert(a);
    thread.insert(b);
  }
  EXPECT_EQ(pool.size(), 9u);
  EXPECT_EQ(thread.size(), 24u);
}

TEST(RandomNumbers, ThreadNumbersAreEvenlySpread)
{
  std::array<int, 16> counts{};
  for (int i = 0; i < 16000; ++i)
    ++counts.at(GetThreadRandomNumber(0, 15));
  for (const int count : counts)
    EXPECT_TRUE(count > 800 && count < 1200) << count;
}

TEST(RandomThreadGenerator, SeedsOnFirstDrawAndAgainOnTheMillionAndFirst)
{
  std::vector<uint32_t> seeds = {0u, 2147483652u}; // 0 keeps state 1; the second is 5 mod (2^31 - 1)
  size_t next = 0;
  ThreadRandomGenerator generator([&] { return seeds.at(next++); });

  std::minstd_rand reference(1);
  std::uniform_int_distribution<uint32_t> distribution(0, 0xFFFFFFFFu);
  EXPECT_EQ(generator.Next(0, 0xFFFFFFFFu), distribution(reference));
  EXPECT_EQ(generator.GetSeedCount(), 1u);
  EXPECT_EQ(generator.GetCallCount(), 1u);

  for (uint64_t call = 2; call <= 1000000; ++call)
    generator.Next(0, 15);
  EXPECT_EQ(generator.GetSeedCount(), 1u);
  EXPECT_EQ(generator.GetCallCount(), 1000000u);

  // Call 1,000,001 re-seeds before drawing and starts the count again.
  std::minstd_rand reseeded(5);
  std::uniform_int_distribution<uint32_t> again(0, 0xFFFFFFFFu);
  EXPECT_EQ(generator.Next(0, 0xFFFFFFFFu), again(reseeded));
  EXPECT_EQ(generator.GetSeedCount(), 2u);
  EXPECT_EQ(generator.GetCallCount(), 0u);
  EXPECT_EQ(generator.GetEngine(), reseeded);
}

TEST(RandomThreadGenerator, ThreadsHaveTheirOwnSequences)
{
  std::vector<uint32_t> first;
  std::vector<uint32_t> second;
  auto draw = [](std::vector<uint32_t>& out) {
    for (int i = 0; i < 1000; ++i)
      out.push_back(GetThreadRandomNumber(0, 0xFFFFFFFFu));
  };
  std::thread a(draw, std::ref(first));
  std::thread b(draw, std::ref(second));
  a.join();
  b.join();
  EXPECT_NE(first, second);
}

TEST(RandomPool, EachPoolIsSeededAfresh)
{
  kxhelper::KXAutoSeededRandomPool one;
  kxhelper::KXAutoSeededRandomPool two(true, 32);
  kxhelper::KXAutoSeededRandomPool unseeded(false, 0);
  std::array<unsigned char, 32> a{};
  std::array<unsigned char, 32> b{};
  one.GenerateBlock(a.data(), a.size());
  two.GenerateBlock(b.data(), b.size());
  EXPECT_NE(a, b);
  unseeded.GenerateBlock(b.data(), b.size());
  EXPECT_NE(a, b);
}

} // namespace RandomTestsDetail
