#include "Core/Encryption/Random/RandomBytes.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Random/ReseedingRandomNumberGenerator.h"
#include "Core/Encryption/Random/ThreadLocalRandomNumberGenerator.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <cryptopp/osrng.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace RandomSourceTests
{

using Reseeding = kxencrypt::ReseedingRandomNumberGenerator<CryptoPP::AutoSeededRandomPool>;
using ThreadLocal = kxencrypt::ThreadLocalRandomNumberGenerator<Reseeding>;

constexpr size_t MiB = 1024 * 1024;

TEST(RandomSourceReseeding, CountsAndReseedsBeforeTheRequestThatCrossesTheLimit)
{
  Reseeding generator;
  std::vector<unsigned char> buffer(60 * MiB);
  generator.GenerateBlock(buffer.data(), buffer.size());
  EXPECT_EQ(generator.GetBytesSinceReseed(), 62914560u);
  EXPECT_EQ(generator.GetReseedCount(), 0u);
  generator.GenerateBlock(buffer.data(), buffer.size());
  EXPECT_EQ(generator.GetBytesSinceReseed(), 62914560u);
  EXPECT_EQ(generator.GetReseedCount(), 1u);
}

TEST(RandomSourceReseeding, ExactlyTheLimitDoesNotReseedOneMoreByteDoes)
{
  Reseeding generator;
  std::vector<unsigned char> buffer(Reseeding::ReseedLimit);
  generator.GenerateBlock(buffer.data(), buffer.size());
  EXPECT_EQ(generator.GetBytesSinceReseed(), 104857600u);
  EXPECT_EQ(generator.GetReseedCount(), 0u);
  unsigned char one = 0;
  generator.GenerateBlock(&one, 1);
  EXPECT_EQ(generator.GetReseedCount(), 1u);
  EXPECT_EQ(generator.GetBytesSinceReseed(), 1u);
}

TEST(RandomSourceReseeding, BaseOperationsPassThroughTheCount)
{
  Reseeding generator;
  generator.GenerateWord32(0, 1000);
  generator.DiscardBytes(100);
  EXPECT_GE(generator.GetBytesSinceReseed(), 100u);
}

TEST(RandomSourceThreadLocal, HandlesOfOneThreadShareOnePoolThreadsHaveTheirOwn)
{
  const kxencrypt::RandomSource source;
  kxencrypt::RandomGenerator first(source);
  kxencrypt::RandomGenerator second(source);
  first.GetBytes(10);
  Reseeding* mine = ThreadLocal::FindThreadInstance();
  ASSERT_NE(mine, nullptr);
  const uint64_t before = mine->GetBytesSinceReseed();
  second.GetBytes(7);
  EXPECT_EQ(ThreadLocal::FindThreadInstance(), mine);
  EXPECT_EQ(mine->GetBytesSinceReseed(), before + 7);

  // The same handle used from another thread serves that thread from its own pool.
  Reseeding* theirs = nullptr;
  uint64_t theirCount = 0;
  bool constructedBefore = true;
  std::thread other([&] {
    constructedBefore = ThreadLocal::FindThreadInstance() != nullptr;
    first.GetBytes(33);
    theirs = ThreadLocal::FindThreadInstance();
    theirCount = theirs->GetBytesSinceReseed();
  });
  other.join();
  EXPECT_FALSE(constructedBefore);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirCount, 33u);
  EXPECT_EQ(mine->GetBytesSinceReseed(), before + 7);
}

TEST(RandomSourceGenerator, BytesAndFill)
{
  const kxencrypt::RandomSource source;
  kxencrypt::RandomGenerator generator(source);
  const kxhelper::ByteArrayTuple none = generator.GetBytes(0);
  EXPECT_EQ(none.get<0>(), 0u);
  EXPECT_FALSE(none.get<1>());
  generator.Fill(nullptr, 0);

  const kxhelper::ByteArrayTuple a = kxencrypt::GetRandomBytes(16);
  const kxhelper::ByteArrayTuple b = kxencrypt::GetRandomBytes(16);
  ASSERT_EQ(a.get<0>(), 16u);
  ASSERT_EQ(b.get<0>(), 16u);
  EXPECT_NE(a.get<1>().get(), b.get<1>().get());
  EXPECT_NE(std::memcmp(a.get<1>().get(), b.get<1>().get(), 16), 0);

  unsigned char buffer[32] = {};
  kxencrypt::FillRandomBytes(buffer, sizeof(buffer));
  const unsigned char zeros[32] = {};
  EXPECT_NE(std::memcmp(buffer, zeros, sizeof(buffer)), 0);
}

TEST(RandomSourceGenerator, NumberStaysWithinItsRange)
{
  const kxencrypt::RandomSource source;
  kxencrypt::RandomGenerator generator(source);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(generator.GetNumber(0), 0u);

  std::set<uint64_t> seen;
  for (int i = 0; i < 400; ++i)
  {
    const uint64_t value = generator.GetNumber(3);
    EXPECT_LE(value, 3u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 4u);

  // The full range: the high bits come up too.
  bool highBit = false;
  for (int i = 0; i < 64 && !highBit; ++i)
    highBit = (generator.GetNumber(UINT64_MAX) >> 63) != 0;
  EXPECT_TRUE(highBit);
}

TEST(RandomSourceGenerator, DrawsFromTheSourceItWasGiven)
{
  const kxencrypttest::FakeRandomSource source({0xAB});
  kxencrypt::RandomGenerator generator(source);
  EXPECT_EQ(source.GetGeneratorCount(), 1);
  const kxhelper::ByteArrayTuple bytes = generator.GetBytes(3);
  EXPECT_EQ(bytes.get<1>()[0], 0xAB);
  EXPECT_EQ(bytes.get<1>()[2], 0xAB);
  EXPECT_EQ(source.GetBytesDrawn(), 3u);
}

} // namespace RandomSourceTests
