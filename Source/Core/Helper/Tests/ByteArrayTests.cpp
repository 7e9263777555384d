// Byte-array tuples: the creation helpers and the length-prefixed packing of element sequences.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace ByteArrayTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::ByteArrayTuple;

ByteArrayTuple Identity(const ByteArrayTuple& tuple)
{
  return tuple;
}

std::string UnpackError(const Bytes& bytes)
{
  try
  {
    ByteArrayHelper::ByteArrayTupleToVector(Tuple(bytes), Identity);
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "";
}

TEST(ByteArrayCreation, LengthZeroHasNoBufferAndReadsNothing)
{
  EXPECT_FALSE(kxhelper::AllocateSharedByteBuffer(0));
  EXPECT_FALSE(kxhelper::AllocateZeroedSharedByteBuffer(0));
  EXPECT_FALSE(kxhelper::CopyToSharedByteBuffer(nullptr, 0));
  for (const ByteArrayTuple& tuple : {kxhelper::MakeByteArrayTuple(0), kxhelper::MakeZeroedByteArrayTuple(0),
                                      kxhelper::MakeByteArrayTuple(nullptr, 0), kxhelper::MakeByteArrayTuple(Bytes()),
                                      kxhelper::CopyByteArrayTuple(ByteArrayTuple())})
  {
    EXPECT_EQ(tuple.get<0>(), 0u);
    EXPECT_FALSE(tuple.get<1>());
  }
}

TEST(ByteArrayCreation, HelpersAllocateTheRequestedBytes)
{
  const ByteArrayTuple zeroed = kxhelper::MakeZeroedByteArrayTuple(33);
  EXPECT_EQ(ToBytes(zeroed), Bytes(33, 0));
  EXPECT_EQ(kxhelper::MakeByteArrayTuple(17).get<0>(), 17u);
  ASSERT_TRUE(kxhelper::MakeByteArrayTuple(17).get<1>());

  unsigned char source[3] = {1, 2, 3};
  const ByteArrayTuple copy = kxhelper::MakeByteArrayTuple(source, 3);
  source[0] = 9;
  EXPECT_EQ(ToBytes(copy), (Bytes{1, 2, 3}));
  EXPECT_EQ(ToBytes(kxhelper::MakeByteArrayTuple(Bytes{4, 5})), (Bytes{4, 5}));
}

TEST(ByteArrayCreation, CopiesShareDeepCopiesDoNot)
{
  const ByteArrayTuple original = Tuple({1, 2, 3});
  const ByteArrayTuple shared = original;
  const ByteArrayTuple deep = kxhelper::CopyByteArrayTuple(original);
  original.get<1>()[0] = 7;
  EXPECT_EQ(ToBytes(shared), (Bytes{7, 2, 3}));
  EXPECT_EQ(ToBytes(deep), (Bytes{1, 2, 3}));
}

TEST(ByteArrayPacking, WorkedExamples)
{
  using ByteArrayHelper::VectorToByteArrayTuple;
  const auto wide = [](const std::wstring& text) { return ByteArrayHelper::FromWString(text, false); };
  EXPECT_EQ(ToBytes(VectorToByteArrayTuple(std::vector<ByteArrayTuple>(), Identity)), Bytes());
  EXPECT_EQ(VectorToByteArrayTuple(std::vector<ByteArrayTuple>(), Identity).get<0>(), 0u);
  EXPECT_EQ(ToBytes(VectorToByteArrayTuple(std::vector<ByteArrayTuple>{ByteArrayTuple()}, Identity)), Bytes(4, 0));
  EXPECT_EQ(ToBytes(VectorToByteArrayTuple(std::vector<std::wstring>{L"ab"}, wide)),
            (Bytes{4, 0, 0, 0, 0x61, 0, 0x62, 0}));
  EXPECT_EQ(ToBytes(VectorToByteArrayTuple(std::vector<std::wstring>{L"a", L""}, wide)),
            (Bytes{2, 0, 0, 0, 0x61, 0, 0, 0, 0, 0}));
  const std::vector<int32_t> ints = {1, 2};
  EXPECT_EQ(ToBytes(VectorToByteArrayTuple(ints.begin(), ints.end(), ByteArrayHelper::FromInt)),
            (Bytes{4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(ByteArrayPacking, RoundTripsWithEachElementCodec)
{
  using ByteArrayHelper::ByteArrayTupleToVector;
  using ByteArrayHelper::VectorToByteArrayTuple;

  const std::vector<int32_t> ints = {0, -1, 0x7FFFFFFF, std::numeric_limits<int32_t>::min()};
  const ByteArrayTuple packedInts = VectorToByteArrayTuple(ints, ByteArrayHelper::FromInt);
  EXPECT_EQ(ByteArrayTupleToVector(packedInts, DeserializeInteger<int32_t>), std::make_pair(packedInts.get<0>(), ints));

  const std::vector<uint32_t> uints = {0, 0xFFFFFFFF};
  const ByteArrayTuple packedUInts = VectorToByteArrayTuple(uints, ByteArrayHelper::FromUInt);
  EXPECT_EQ(ByteArrayTupleToVector(packedUInts, DeserializeInteger<uint32_t>).second, uints);

  const std::vector<int64_t> longs = {-2, 0x0102030405060708};
  const ByteArrayTuple packedLongs = VectorToByteArrayTuple(longs, ByteArrayHelper::FromINT64);
  EXPECT_EQ(ByteArrayTupleToVector(packedLongs, kxhelper::BCommand::DeserializeInteger64).second, longs);

  const std::vector<std::wstring> texts = {L"", L"x", L"\U0001F600z"};
  const ByteArrayTuple packedTexts =
      VectorToByteArrayTuple(texts, [](const std::wstring& t) { return ByteArrayHelper::FromWString(t, false); });
  EXPECT_EQ(
      ByteArrayTupleToVector(packedTexts, [](const ByteArrayTuple& t) { return ByteArrayHelper::ToWString(t, false); })
          .second,
      texts);

  const std::vector<ByteArrayTuple> arrays = {Tuple({1}), ByteArrayTuple(), Tuple({2, 3})};
  const auto unpacked = ByteArrayTupleToVector(VectorToByteArrayTuple(arrays, Identity), Identity);
  ASSERT_EQ(unpacked.second.size(), 3u);
  for (size_t i = 0; i < arrays.size(); ++i)
    EXPECT_EQ(ToBytes(unpacked.second[i]), ToBytes(arrays[i]));
}

TEST(ByteArrayUnpacking, MalformedInputTable)
{
  const std::string notReadable = "ByteArrayHelper::ByteArrayTupleToVector(): length could not be read, bytesLeft=";
  const std::string tooLarge = "ByteArrayHelper::ByteArrayTupleToVector(): length (";
  EXPECT_EQ(UnpackError({0x01, 0x02, 0x03}), notReadable + "3");
  EXPECT_EQ(UnpackError({0x04, 0x00, 0x00}), notReadable + "3");
  EXPECT_EQ(UnpackError({0x05, 0x00, 0x00, 0x00}), tooLarge + "5) is larger than bytes left in buffer (0)");
  EXPECT_EQ(UnpackError({0x05, 0x00, 0x00, 0x00, 0x01, 0x02}), tooLarge + "5) is larger than bytes left in buffer (2)");
  EXPECT_EQ(UnpackError({0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
            tooLarge + "4294967295) is larger than bytes left in buffer (1)");
  EXPECT_EQ(UnpackError({0x01, 0x00, 0x00, 0x00, 0xAA, 0x00, 0x00}), notReadable + "2");
}

TEST(ByteArrayUnpacking, EmptyRecordIsOneEmptyElement)
{
  int calls = 0;
  const auto result = ByteArrayHelper::ByteArrayTupleToVector(Tuple({0, 0, 0, 0}), [&](const ByteArrayTuple& t) {
    ++calls;
    EXPECT_EQ(t.get<0>(), 0u);
    EXPECT_FALSE(t.get<1>());
    return 1;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result, std::make_pair(uint64_t(4), std::vector<int>{1}));
}

TEST(ByteArrayUnpacking, ElementsGetBuffersOfTheirOwn)
{
  const ByteArrayTuple packed = Tuple({2, 0, 0, 0, 7, 8});
  const auto result = ByteArrayHelper::ByteArrayTupleToVector(packed, Identity);
  packed.get<1>()[4] = 0;
  EXPECT_EQ(ToBytes(result.second.at(0)), (Bytes{7, 8}));
}

TEST(ByteArrayUnpacking, CodecFailuresPassThrough)
{
  try
  {
    ByteArrayHelper::ByteArrayTupleToVector(Tuple({3, 0, 0, 0, 1, 2, 3}), DeserializeInteger<int32_t>);
    FAIL() << "no exception";
  }
  catch (const kxstd::CException& e)
  {
    EXPECT_STREQ(e.what(), "DeserializeInteger(): buffer size does not fit");
  }
  const std::function<int(const ByteArrayTuple&)> none;
  EXPECT_EQ(ByteArrayHelper::ByteArrayTupleToVector(ByteArrayTuple(), none).second.size(), 0u);
  EXPECT_THROW(ByteArrayHelper::ByteArrayTupleToVector(Tuple({0, 0, 0, 0}), none), std::bad_function_call);
  const std::function<ByteArrayTuple(int)> noEncoder;
  EXPECT_EQ(ByteArrayHelper::VectorToByteArrayTuple(std::vector<int>(), noEncoder).get<0>(), 0u);
  EXPECT_THROW(ByteArrayHelper::VectorToByteArrayTuple(std::vector<int>{1}, noEncoder), std::bad_function_call);
}

// A length with no buffer behind it (a borrowed command parameter read back) holds no bytes.
TEST(ByteArrayUnpacking, LengthWithoutBufferReadsAsEmpty)
{
  const ByteArrayTuple hollow(12, boost::shared_array<unsigned char>());
  EXPECT_EQ(ByteArrayHelper::ByteArrayTupleToVector(hollow, Identity).first, 0u);
  EXPECT_TRUE(ByteArrayHelper::ByteArrayTupleToVector(hollow, Identity).second.empty());
}

// The 32-bit length field cannot describe an element of 4 GiB; packing refuses it rather than
// writing a sequence that unpacks differently. The element claims the length over one byte.
TEST(ByteArrayPacking, RefusesElementOfFourGiB)
{
  const std::vector<ByteArrayTuple> elements = {
      ByteArrayTuple(uint64_t(1) << 32, kxhelper::AllocateSharedByteBuffer(1))};
  EXPECT_THROW(ByteArrayHelper::VectorToByteArrayTuple(elements, Identity), kxstd::CException);
}

} // namespace ByteArrayTests
