// Safe numbers, the signable representation of a command, and the small utilities beside them.
#include "Core/Encryption/Util/ChainedHashSHA2_256.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Encryption/Util/RawAddressRecord.h"
#include "Core/Encryption/Util/SafeNumber.h"
#include "Core/Encryption/Util/SafeNumberException.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "TestSupport/Hex.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace SafeNumberTests
{

using Bytes = std::vector<unsigned char>;
constexpr uint64_t MaxU64 = std::numeric_limits<uint64_t>::max();

Bytes ToBytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data == nullptr ? Bytes() : Bytes(data, data + tuple.get<0>());
}

TEST(SafeNumberTest, AdditionsWithinRangeKeepTheValue)
{
  kxencrypt::SafeNumber number;
  number += 5;
  number += MaxU64 - 5;
  EXPECT_FALSE(number.IsOverflowed());
  EXPECT_EQ(MaxU64, number.GetValue());
}

TEST(SafeNumberTest, OverflowIsStickyAndReadingThrows)
{
  kxencrypt::SafeNumber number(MaxU64);
  number += 1;
  EXPECT_TRUE(number.IsOverflowed());
  number += 0;
  EXPECT_TRUE(number.IsOverflowed());
  try
  {
    number.GetValue();
    FAIL() << "reading an overflowed number must throw";
  }
  catch (const kxencrypt::SafeNumberException& e)
  {
    EXPECT_STREQ("use of overflowed value", e.what());
  }
  // Wrapping back into range does not clear the flag.
  const kxencrypt::SafeNumber sum = kxencrypt::SafeNumber(MaxU64) + MaxU64 + 2;
  EXPECT_TRUE(sum.IsOverflowed());
  EXPECT_THROW(sum.GetValue(), std::logic_error);
}

struct SignableCase
{
  const char* name;
  Bytes list; // parameter 9; empty = absent
  Bytes expected;
};

// A command with parameter 1 = 41 42, parameter 2 = 43, parameter 3 present but empty.
kxhelper::BCommand MakeCommand(const Bytes& list)
{
  kxhelper::BCommand command(18);
  const unsigned char one[] = {0x41, 0x42};
  const unsigned char two[] = {0x43};
  command.AddParam(1, one, sizeof(one));
  command.AddParam(2, two, sizeof(two));
  command.AddParamEmpty(3);
  if (!list.empty())
    command.AddParam(9, list.data(), list.size());
  return command;
}

TEST(CertificateSignableRepresentationTest, LayoutPerListedParameter)
{
  const SignableCase cases[] = {
      {"no list", {}, {}},
      {"empty and present", {0x03, 0x01}, {0x03, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0x41, 0x42}},
      {"absent parameter", {0x07}, {0x07, 0, 0, 0, 0}},
      {"repeat", {0x02, 0x02}, {0x02, 1, 0, 0, 0, 0x43, 0x02, 1, 0, 0, 0, 0x43}},
      {"list order, not id order", {0x02, 0x01}, {0x02, 1, 0, 0, 0, 0x43, 0x01, 2, 0, 0, 0, 0x41, 0x42}},
      {"list covers itself", {0x09}, {0x09, 1, 0, 0, 0, 0x09}},
  };
  for (const SignableCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const kxhelper::BCommand command = MakeCommand(c.list);
    const kxhelper::ByteArrayTuple block = kxencrypt::CreateSignableRepresentation(command, 9);
    EXPECT_EQ(c.expected.size(), block.get<0>());
    EXPECT_EQ(c.expected, ToBytes(block));
  }
}

TEST(CertificateSignableRepresentationTest, CoversBorrowedParametersAndSharesNothing)
{
  const unsigned char borrowed[] = {0xAA, 0xBB, 0xCC};
  const unsigned char list[] = {0x05};
  kxhelper::BCommand command(18);
  command.AddParamNoCopy(5, borrowed, sizeof(borrowed));
  command.AddParam(9, list, sizeof(list));
  const kxhelper::ByteArrayTuple block = kxencrypt::CreateSignableRepresentation(command, 9);
  EXPECT_EQ((Bytes{0x05, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}), ToBytes(block));
}

// Expected digests from Python's hashlib: sha256(sha256(a).digest() + b).
TEST(SafeNumberChainedHashTest, DigestOfDigestAndSecondValue)
{
  struct Case
  {
    Bytes a, b;
    std::string expected; // empty: no digest
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, {'d'}, "392307e5dc6fe5e5c910de13ab9e17a4f8ac8c17c84dc4e1547828a6e8160a3f"},
      {{0x00}, Bytes(100, 0x00), "5bf8eb032f96eb8b1ca97744e2825681d23bb20deac66f6d19125570c65e88fc"},
      {{}, {'d'}, ""},
      {{'a', 'b', 'c'}, {}, ""},
  };
  for (const Case& c : cases)
  {
    const kxhelper::ByteArrayTuple digest =
        kxencrypt::ChainedHashSHA2_256(kxhelper::MakeByteArrayTuple(c.a), kxhelper::MakeByteArrayTuple(c.b));
    EXPECT_EQ(c.expected, zeliotest::ToHex(digest));
    EXPECT_EQ(c.expected.size() / 2, digest.get<0>());
  }
  // A tuple with a length but no buffer counts as empty too.
  const kxhelper::ByteArrayTuple lengthOnly(3, boost::shared_array<unsigned char>());
  EXPECT_EQ(0u, kxencrypt::ChainedHashSHA2_256(lengthOnly, kxhelper::MakeByteArrayTuple(Bytes{1})).get<0>());
}

TEST(SafeNumberRawAddressTest, RecordsOfBothFamilies)
{
  struct Case
  {
    const char* address;
    Bytes expected;
  };
  const Case cases[] = {
      {"127.0.0.1", {0x02, 0x7F, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"::1", {0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"fe80::1:2", {0x1E, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},
      {"255.1.2.254", {0x02, 0xFF, 1, 2, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.address);
    const kxencrypt::RawAddressRecord record = kxencrypt::ToRawAddressRecord(boost::asio::ip::make_address(c.address));
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(c.expected, Bytes(raw, raw + sizeof(record)));
  }
}

} // namespace SafeNumberTests
