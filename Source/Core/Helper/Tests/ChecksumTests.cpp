#include "Core/Helper/Checksum/Checksum.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace ChecksumTestsDetail
{
const unsigned char* Bytes(const std::string& text)
{
  return reinterpret_cast<const unsigned char*>(text.data());
}
} // namespace ChecksumTestsDetail

using ChecksumTestsDetail::Bytes;

TEST(Crc32, GivesThePublishedValues)
{
  const std::string digits = "123456789", abc = "abc";
  EXPECT_EQ(kxhelper::Crc32(Bytes(digits), digits.size()), 0xCBF43926u);
  EXPECT_EQ(kxhelper::Crc32(Bytes(abc), abc.size()), 0x352441C2u);
}

// Both ends of the master channel must agree, so check against zlib itself over odd sizes.
TEST(Crc32, AgreesWithZlibOverRandomBuffers)
{
  std::mt19937 random(11);
  for (size_t size : {1u, 15u, 16u, 17u, 4096u, 31745u})
  {
    std::vector<unsigned char> bytes(size);
    for (unsigned char& b : bytes)
      b = static_cast<unsigned char>(random());
    EXPECT_EQ(kxhelper::Crc32(bytes.data(), bytes.size()),
              static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))))
        << size;
  }
}

TEST(Checksum, Crc32CIsTheUnconditionedCastagnoliRemainder)
{
  const std::string digits = "123456789", abc = "abc";
  EXPECT_EQ(kxhelper::Crc32C(Bytes(digits), digits.size()), 0x58E3FA20u);
  EXPECT_EQ(kxhelper::Crc32C(Bytes(abc), abc.size()), 0x562F9CCDu);
}

TEST(Checksum, EmptyOrMissingBuffersGiveZero)
{
  const unsigned char byte = 0x41;
  EXPECT_EQ(kxhelper::Crc32(&byte, 0), 0u);
  EXPECT_EQ(kxhelper::Crc32(nullptr, 0), 0u);
  EXPECT_EQ(kxhelper::Crc32(nullptr, 10), 0u);
  EXPECT_EQ(kxhelper::Crc32C(&byte, 0), 0u);
  EXPECT_EQ(kxhelper::Crc32C(nullptr, 10), 0u);
}

TEST(Checksum, StateStartsAtZero)
{
  uint32_t state = 0xDEADBEEFu;
  kxhelper::InitChecksumState(state);
  EXPECT_EQ(state, 0u);
  kxhelper::FreeChecksumState(state);
  EXPECT_EQ(state, 0u);
}
