// Value operations on byte-array tuples: making, sharing, copying, comparing, ordering, joining
// and printing.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ByteArrayValueTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::ByteArrayTuple;

ByteArrayTuple NoBuffer(uint64_t length)
{
  return ByteArrayTuple(length, boost::shared_array<unsigned char>());
}

// A tuple of length 0 that still holds a buffer.
ByteArrayTuple ZeroWithBuffer()
{
  return ByteArrayTuple(0, kxhelper::AllocateSharedByteBuffer(4));
}

std::string Printed(const ByteArrayTuple& value)
{
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

TEST(ByteArrayValueMaking, CreateCopyAndShare)
{
  EXPECT_EQ(ByteArrayHelper::Create(5).get<0>(), 5u);
  EXPECT_TRUE(ByteArrayHelper::Create(5).get<1>());
  EXPECT_FALSE(ByteArrayHelper::Create(0).get<1>());
  EXPECT_FALSE(ByteArrayHelper::FromBytes(nullptr, 3).get<1>());

  const unsigned char raw[] = {1, 2, 3};
  const ByteArrayTuple fromBytes = ByteArrayHelper::FromBytes(raw, 3);
  EXPECT_EQ(ToBytes(fromBytes), Bytes({1, 2, 3}));
  EXPECT_NE(fromBytes.get<1>().get(), raw);

  const ByteArrayTuple source = Tuple({1, 2, 3, 4});
  const ByteArrayTuple shared = ByteArrayHelper::FromBuffer(source.get<1>(), 2, true);
  EXPECT_EQ(shared.get<1>(), source.get<1>());
  EXPECT_EQ(shared.get<0>(), 2u);
  const ByteArrayTuple copied = ByteArrayHelper::FromBuffer(source.get<1>(), 2, false);
  EXPECT_NE(copied.get<1>(), source.get<1>());
  EXPECT_EQ(ToBytes(copied), Bytes({1, 2}));
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(ByteArrayHelper::FromBuffer(boost::shared_array<unsigned char>(), 4, false)));

  const ByteArrayTuple deep = ByteArrayHelper::Copy(source);
  EXPECT_EQ(ToBytes(deep), ToBytes(source));
  EXPECT_NE(deep.get<1>(), source.get<1>());
  EXPECT_EQ(ByteArrayHelper::GetLength(deep), 4u);
  EXPECT_EQ(ByteArrayHelper::GetBuffer(deep), deep.get<1>());
}

TEST(ByteArrayValueMaking, CopyOrShareWritesThroughOnlyWhenShared)
{
  const ByteArrayTuple source = Tuple({1, 2, 3});
  ByteArrayTuple shared = ByteArrayHelper::CopyOrShare(source, true);
  shared.get<1>()[0] = 9;
  EXPECT_EQ(ToBytes(source), Bytes({9, 2, 3}));

  ByteArrayTuple copy = ByteArrayHelper::CopyOrShare(source, false);
  copy.get<1>()[1] = 7;
  EXPECT_EQ(ToBytes(source), Bytes({9, 2, 3}));
  EXPECT_EQ(ToBytes(copy), Bytes({9, 7, 3}));
}

TEST(ByteArrayValueMaking, IsEmpty)
{
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(ByteArrayTuple()));
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(NoBuffer(7)));
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(ZeroWithBuffer()));
  EXPECT_FALSE(ByteArrayHelper::IsEmpty(Tuple({0})));
}

TEST(ByteArrayValueEquality, Table)
{
  const struct
  {
    const char* name;
    ByteArrayTuple a;
    ByteArrayTuple b;
    bool equal;
  } cases[] = {
      {"both length 0 without buffers", NoBuffer(0), NoBuffer(0), true},
      {"both length 0 with buffers", ZeroWithBuffer(), ZeroWithBuffer(), true},
      {"length 0, one buffer", ZeroWithBuffer(), NoBuffer(0), false},
      {"same bytes, separate buffers", Tuple({1, 2}), Tuple({1, 2}), true},
      {"different bytes", Tuple({1, 2}), Tuple({1, 3}), false},
      {"prefix", Tuple({1, 2}), Tuple({1, 2, 3}), false},
      {"same length, one without buffer", Tuple({1, 2}), NoBuffer(2), false},
      {"same length, both without buffer", NoBuffer(2), NoBuffer(2), true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

// Only the first length bytes count: a shorter view on a longer buffer equals its prefix.
TEST(ByteArrayValueEquality, ComparesOnlyTheLengthBytes)
{
  const ByteArrayTuple longer = Tuple({1, 2, 3, 4});
  EXPECT_TRUE(ByteArrayTuple(2, longer.get<1>()) == Tuple({1, 2}));
}

TEST(ByteArrayValueOrdering, BytewiseShorterFirstEmptyBeforeAll)
{
  const std::vector<ByteArrayTuple> sorted = {ByteArrayTuple(),    Tuple({0x00}), Tuple({0x01}), Tuple({0x01, 0x00}),
                                              Tuple({0x7F, 0xFF}), Tuple({0x80}), Tuple({0xFF})};
  for (size_t i = 0; i < sorted.size(); ++i)
  {
    EXPECT_FALSE(sorted[i] < sorted[i]) << i;
    for (size_t j = i + 1; j < sorted.size(); ++j)
    {
      EXPECT_TRUE(sorted[i] < sorted[j]) << i << " " << j;
      EXPECT_FALSE(sorted[j] < sorted[i]) << i << " " << j;
    }
  }
  // The empty forms are all equivalent, and before every non-empty value.
  for (const ByteArrayTuple& empty : {ByteArrayTuple(), NoBuffer(3), ZeroWithBuffer()})
  {
    EXPECT_FALSE(empty < ByteArrayTuple());
    EXPECT_FALSE(ByteArrayTuple() < empty);
    EXPECT_TRUE(empty < Tuple({0x00}));
    EXPECT_FALSE(Tuple({0x00}) < empty);
  }
}

TEST(ByteArrayValueOrdering, KeysAMapByContent)
{
  std::map<ByteArrayTuple, int> map;
  map[Tuple({1, 2})] = 1;
  map[Tuple({1, 2})] = 2; // same bytes in a new buffer: the same key
  map[Tuple({1})] = 3;
  map[ByteArrayTuple()] = 4;
  map[NoBuffer(5)] = 5; // equivalent to the empty key
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at(Tuple({1, 2})), 2);
  EXPECT_EQ(map.begin()->second, 5);
}

TEST(ByteArrayValueJoining, ConcatenationAndAppend)
{
  const ByteArrayTuple a = Tuple({1, 2});
  const ByteArrayTuple b = Tuple({3});
  const ByteArrayTuple sum = a + b;
  EXPECT_EQ(ToBytes(sum), Bytes({1, 2, 3}));
  EXPECT_NE(sum.get<1>(), a.get<1>());

  // A part without a buffer stands for zeros of its length.
  EXPECT_EQ(ToBytes(NoBuffer(2) + b), Bytes({0, 0, 3}));
  EXPECT_EQ(ToBytes(a + NoBuffer(1)), Bytes({1, 2, 0}));
  const ByteArrayTuple nothing = ByteArrayTuple() + ByteArrayTuple();
  EXPECT_EQ(nothing.get<0>(), 0u);
  EXPECT_FALSE(nothing.get<1>());

  ByteArrayTuple appended = a;
  appended += b;
  EXPECT_EQ(ToBytes(appended), Bytes({1, 2, 3}));
  EXPECT_EQ(ToBytes(a), Bytes({1, 2})); // a new buffer: the shared one is untouched
  appended += appended;
  EXPECT_EQ(ToBytes(appended), Bytes({1, 2, 3, 1, 2, 3}));
}

TEST(ByteArrayValueJoining, LengthsThatCannotBeAddedThrow)
{
  EXPECT_THROW(NoBuffer(UINT64_MAX) + NoBuffer(1), std::bad_alloc);
}

TEST(ByteArrayValuePrinting, HexUpTo32BytesThenTheLength)
{
  EXPECT_EQ(Printed(Tuple({0x0A, 0x1B})), "{0x0a1b}");
  EXPECT_EQ(Printed(ByteArrayTuple()), "{0x}");
  Bytes counting(32);
  for (size_t i = 0; i < counting.size(); ++i)
    counting[i] = static_cast<unsigned char>(i * 8);
  EXPECT_EQ(Printed(Tuple(counting)), "{0x0008101820283038404850586068707880889098a0a8b0b8c0c8d0d8e0e8f0f8}");
  EXPECT_EQ(Printed(Tuple(Bytes(33, 0))), "{33 bytes}");
  // No buffer: nothing is read.
  EXPECT_EQ(Printed(NoBuffer(3)), "{0x}");
}

TEST(ByteArrayValueBase64, EncodesTheValue)
{
  EXPECT_EQ(kxhelper::Base64Encode(Tuple({'f', 'o', 'o'})), "Zm9v");
  EXPECT_EQ(kxhelper::Base64EncodeToWString(Tuple({'f', 'o'})), L"Zm8=");
}

// MergeParams: the copy shares the merged parameters' buffers.
TEST(ByteArrayValueSharing, MergeParamsSharesBuffers)
{
  kxhelper::BCommand base(7);
  base.AddParamInt(1, 1);
  base.AddParamInt(2, 2);
  kxhelper::BCommand other(9);
  other.AddParamInt(2, 20);
  other.AddParamEmpty(3);
  other.AddParamInt(4, 40);
  const unsigned char borrowed[] = {5, 6};
  other.AddParamNoCopy(5, borrowed, 2);

  const kxhelper::BCommand merged = kxhelper::BCommand::MergeParams(base, other, {2, 3, 5, 6});
  EXPECT_EQ(merged.GetCommandType(), 7);
  EXPECT_EQ(merged.GetParamInt(1).second, 1);
  EXPECT_EQ(merged.GetParamInt(2).second, 20);
  EXPECT_EQ(merged.GetParam(2).get<1>(), other.GetParam(2).get<1>());
  EXPECT_TRUE(merged.HasParam(3));
  EXPECT_EQ(merged.GetParam(3).get<0>(), 0u);
  EXPECT_FALSE(merged.HasParam(4));
  EXPECT_FALSE(merged.HasParam(6));
  // Borrowed bytes are copied into the merged command, which may outlive them.
  EXPECT_EQ(ToBytes(merged.GetParam(5)), Bytes({5, 6}));
  EXPECT_EQ(base.GetParamInt(2).second, 2);
}

} // namespace ByteArrayValueTests
