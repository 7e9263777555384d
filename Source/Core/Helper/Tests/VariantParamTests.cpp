// Settings values as a value parameter plus an 8-byte kind descriptor.
#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VariantParamTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::AnyValue;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

Bytes Descriptor(uint32_t flags)
{
  return Bytes({0, 0, 0, 0, static_cast<unsigned char>(flags), 0, 0, 0});
}

BCommand WithDescriptor(uint64_t descriptor, const Bytes& value)
{
  BCommand command(3);
  command.AddParamUINT64(5, descriptor);
  command.AddParamByteArray(2, Tuple(value));
  return command;
}

std::string ErrorOf(const BCommand& command)
{
  try
  {
    command.GetParamAny(2, 5);
  }
  catch (const kxstd::CException& e)
  {
    return e.what();
  }
  return "no exception";
}

TEST(VariantParamWriting, IntegerExample)
{
  BCommand command(3);
  command.AddParamAny(2, AnyValue(int32_t(7)), 5);
  EXPECT_EQ(ToBytes(command.GetParam(2)), Bytes({7, 0, 0, 0}));
  EXPECT_EQ(ToBytes(command.GetParam(5)), Bytes({0, 0, 0, 0, 2, 0, 0, 0}));
  const auto read = command.GetParamAny(2, 5);
  EXPECT_EQ(read.first, 4u);
  EXPECT_EQ(read.second.which(), AnyValue::IndexInt);
  EXPECT_EQ(boost::get<int32_t>(read.second), 7);
}

// Every alternative: its descriptor, its value bytes, and what reading gives back.
TEST(VariantParamWriting, EveryAlternativeTable)
{
  const ByteArrayTuple bytes = Tuple({1, 2, 3});
  const struct
  {
    const char* name;
    AnyValue value;
    uint32_t flags;
    Bytes valueBytes;
    uint64_t size;
  } cases[] = {
      {"int", AnyValue(int32_t(-2)), 0x02, {0xFE, 0xFF, 0xFF, 0xFF}, 4},
      {"string", AnyValue(L"ab"), 0x08, {0x61, 0, 0x62, 0, 0, 0}, 2},
      {"bool", AnyValue(true), 0x10, {1}, 1},
      {"byte array", AnyValue(bytes), 0x20, {1, 2, 3}, 3},
      {"int vector", AnyValue(std::vector<int32_t>{1, 2}), 0x42, {4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}, 2},
      {"string vector", AnyValue(std::vector<std::wstring>{L"a", L""}), 0x48, {2, 0, 0, 0, 0x61, 0, 0, 0, 0, 0}, 2},
      {"bool vector", AnyValue(std::vector<bool>{true, false}), 0x50, {1, 0, 0, 0, 1, 1, 0, 0, 0, 0}, 2},
      {"int64", AnyValue(int64_t(-1)), 0x04, Bytes(8, 0xFF), 8},
      {"byte-array vector",
       AnyValue(std::vector<ByteArrayTuple>{bytes, ByteArrayTuple()}),
       0x60,
       {3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0},
       2},
      {"int64 vector", AnyValue(std::vector<int64_t>{1, 2}), 0x44, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, 2},
      {"double", AnyValue(1.5), 0x01, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 8},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    BCommand command(3);
    command.AddParamAny(4, c.value, 6);
    EXPECT_EQ(command.GetParamCount(), 2u);
    EXPECT_EQ(ToBytes(command.GetParam(6)), Descriptor(c.flags));
    EXPECT_EQ(ToBytes(command.GetParam(4)), c.valueBytes);

    const auto read = BCommand::FromByteArray(command.Serialize()).GetParamAny(4, 6);
    EXPECT_EQ(read.first, c.size);
    EXPECT_EQ(read.second.which(), c.value.which());
    EXPECT_TRUE(read.second == c.value);
  }
}

TEST(VariantParamWriting, ByteArraySharesItsBuffer)
{
  const ByteArrayTuple bytes = Tuple({1, 2, 3});
  BCommand command(3);
  command.AddParamAny(2, AnyValue(bytes), 5);
  EXPECT_EQ(command.GetParam(2).get<1>(), bytes.get<1>());
  EXPECT_EQ(boost::get<ByteArrayTuple>(command.GetParamAny(2, 5).second).get<1>(), bytes.get<1>());
}

TEST(VariantParamWriting, UndefinedAddsNothingEmptyVectorOnlyTheDescriptor)
{
  BCommand command(3);
  command.AddParamAny(2, AnyValue(), 5);
  EXPECT_EQ(command.GetParamCount(), 0u);

  command.AddParamAny(2, AnyValue(std::vector<int64_t>()), 5);
  EXPECT_FALSE(command.HasParam(2));
  EXPECT_EQ(ToBytes(command.GetParam(5)), Descriptor(0x44));
  const auto read = command.GetParamAny(2, 5);
  EXPECT_EQ(read.first, 0u);
  EXPECT_EQ(read.second.which(), AnyValue::IndexInt64Vector);

  command.AddParamAny(2, AnyValue(std::vector<std::wstring>()), 5);
  EXPECT_EQ(command.GetParamAny(2, 5).second.which(), AnyValue::IndexStringVector);
}

// Text literals are texts, not bools.
TEST(VariantParamWriting, WideLiteralIsAString)
{
  EXPECT_EQ(AnyValue(L"x").which(), AnyValue::IndexString);
  AnyValue value;
  EXPECT_TRUE(value.IsUndefined());
  value = std::wstring(L"y");
  EXPECT_EQ(value.which(), AnyValue::IndexString);
}

TEST(VariantParamReading, DescriptorTable)
{
  const struct
  {
    const char* name;
    uint64_t descriptor;
    Bytes value;
    int index;
    uint64_t size;
  } cases[] = {
      {"F_Int is tested before F_Int64", 0x0000000600000000ull, {9, 0, 0, 0}, AnyValue::IndexInt, 4},
      {"F_Int with a 3-byte value", 0x0000000200000000ull, {9, 0, 0}, AnyValue::IndexInt, 0},
      {"F_String before F_Bool", 0x0000001800000000ull, {0x61, 0, 0, 0}, AnyValue::IndexString, 1},
      {"unterminated string", 0x0000000800000000ull, {0x61, 0}, AnyValue::IndexString, 0},
      {"F_Bool with 2 bytes", 0x0000001000000000ull, {1, 1}, AnyValue::IndexBool, 0},
      {"F_Int64 with 4 bytes", 0x0000000400000000ull, {1, 0, 0, 0}, AnyValue::IndexInt64, 0},
      {"F_Double with 8 bytes", 0x0000000100000000ull, Bytes(8, 0), AnyValue::IndexDouble, 8},
      {"no known flag", 0x0000008000000000ull, {1}, AnyValue::IndexUndefined, 0},
      {"flags only in the low half", 0x0000000000000002ull, {1, 0, 0, 0}, AnyValue::IndexUndefined, 0},
      {"packed int64 vector of 12 bytes",
       0x0000004400000000ull,
       {7, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4},
       AnyValue::IndexInt64Vector,
       1},
      {"F_Vector F_Int before F_Bool", 0x0000005200000000ull, {4, 0, 0, 0, 1, 0, 0, 0}, AnyValue::IndexIntVector, 1},
      {"F_Vector F_Bool before F_String", 0x0000005800000000ull, {1, 0, 0, 0, 2}, AnyValue::IndexBoolVector, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto read = WithDescriptor(c.descriptor, c.value).GetParamAny(2, 5);
    EXPECT_EQ(read.second.which(), c.index);
    EXPECT_EQ(read.first, c.size);
  }
  EXPECT_EQ(
      boost::get<std::vector<int64_t>>(WithDescriptor(0x0000004400000000ull, cases[9].value).GetParamAny(2, 5).second),
      std::vector<int64_t>({7}));
  EXPECT_EQ(
      boost::get<std::vector<bool>>(WithDescriptor(0x0000005000000000ull, {1, 0, 0, 0, 2}).GetParamAny(2, 5).second),
      std::vector<bool>({true}));
  EXPECT_EQ(boost::get<int32_t>(WithDescriptor(0x0000000200000000ull, {9, 0, 0}).GetParamAny(2, 5).second), 0);
}

TEST(VariantParamReading, MissingOrShortDescriptorIsUndefined)
{
  BCommand command(3);
  command.AddParamInt(2, 7);
  EXPECT_TRUE(command.GetParamAny(2, 5).second.IsUndefined());
  command.AddParamUInt(5, 0x02); // 4 bytes, not 8
  const auto read = command.GetParamAny(2, 5);
  EXPECT_EQ(read.first, 0u);
  EXPECT_TRUE(read.second.IsUndefined());
}

TEST(VariantParamReading, MalformedVectorsThrow)
{
  EXPECT_EQ(ErrorOf(WithDescriptor(0x0000004000000000ull, {1, 0, 0, 0, 1})), "AddParamAny F_Vector unknown type");
  EXPECT_EQ(ErrorOf(WithDescriptor(0x0000004200000000ull, {4, 0, 0, 0, 1})),
            "ByteArrayHelper::ByteArrayTupleToVector(): length (4) is larger than bytes left in buffer (1)");
  EXPECT_EQ(ErrorOf(WithDescriptor(0x0000004200000000ull, {2, 0, 0, 0, 1, 0})),
            "DeserializeInteger(): buffer size does not fit");
  EXPECT_EQ(ErrorOf(WithDescriptor(0x0000005000000000ull, {2, 0, 0, 0, 1, 0})),
            "BCommand::DeserializeBool(): buffer size does not fit");
  EXPECT_EQ(ErrorOf(WithDescriptor(0x0000006000000000ull, {1, 0})),
            "ByteArrayHelper::ByteArrayTupleToVector(): length could not be read, bytesLeft=2");
}

} // namespace VariantParamTests
