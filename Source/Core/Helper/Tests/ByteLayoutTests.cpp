// The helper library's byte-layout tools: the little-endian codec, the bounds-checked reader and
// the appending writer, and the byte budgets that bound what peers make us hold.
#include "Core/Helper/ByteArray/ByteBudget.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/ByteArray/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ByteLayoutTests
{

using Bytes = std::vector<unsigned char>;
namespace LE = kxhelper::LittleEndian;

template <typename T>
Bytes Written(T value)
{
  Bytes bytes(sizeof(T));
  LE::Write(bytes.data(), value);
  return bytes;
}

TEST(LittleEndianCodec, FieldsOfEveryWidthAndSign)
{
  EXPECT_EQ(Written<uint16_t>(0x0102), (Bytes{0x02, 0x01}));
  EXPECT_EQ(Written<uint32_t>(0x01020304), (Bytes{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(Written<uint64_t>(0x0102030405060708), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Written<int16_t>(-2), (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(Written<int32_t>(-0x12345678), (Bytes{0x88, 0xA9, 0xCB, 0xED}));
  EXPECT_EQ(Written<int64_t>(INT64_MIN), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));

  const Bytes high = {0x88, 0xA9, 0xCB, 0xED, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LE::ReadU16(high.data()), 0xA988);
  EXPECT_EQ(LE::ReadU32(high.data()), 0xEDCBA988u);
  EXPECT_EQ(LE::ReadU64(high.data()), 0xFFFFFFFFEDCBA988u);
  EXPECT_EQ(LE::Read<int16_t>(high.data() + 6), -1);
  EXPECT_EQ(LE::Read<int32_t>(high.data()), -0x12345678);
  EXPECT_EQ(LE::Read<int64_t>(high.data()), -0x12345678);
  EXPECT_EQ(LE::Read<uint8_t>(high.data() + 3), 0xED);

  // Any width up to 8, as the routing fields and packet headers use.
  for (size_t width = 0; width <= 8; ++width)
  {
    uint64_t expected = 0;
    for (size_t i = 0; i < width; ++i)
      expected |= uint64_t(high[i]) << (8 * i);
    EXPECT_EQ(LE::ReadWidth(high.data(), width), expected) << width;
    Bytes out(8, 0x55);
    LE::WriteWidth(out.data(), expected, width);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + width, high.begin())) << width;
    EXPECT_TRUE(std::all_of(out.begin() + width, out.end(), [](unsigned char b) { return b == 0x55; })) << width;
  }
}

TEST(ByteReaderCursor, ShortReadsConsumeNothing)
{
  const Bytes bytes = {1, 0, 0, 0, 2, 3, 4};
  kxhelper::ByteReader reader(bytes.data(), bytes.size());
  uint32_t u32 = 0;
  ASSERT_TRUE(reader.Read(u32));
  EXPECT_EQ(u32, 1u);
  uint64_t u64 = 99;
  EXPECT_FALSE(reader.Read(u64));
  EXPECT_EQ(u64, 99u);
  EXPECT_EQ(reader.GetPosition(), 4u);
  const unsigned char* view = nullptr;
  EXPECT_FALSE(reader.ReadBytes(4, view));
  EXPECT_FALSE(reader.Skip(4));
  ASSERT_TRUE(reader.ReadBytes(2, view));
  EXPECT_EQ(view, bytes.data() + 4);
  uint16_t u16 = 0;
  EXPECT_FALSE(reader.Read(u16));
  uint8_t u8 = 0;
  ASSERT_TRUE(reader.Read(u8));
  EXPECT_EQ(u8, 4);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Skip(0));

  // No buffer means no bytes, whatever the length says.
  kxhelper::ByteReader none(nullptr, 100);
  EXPECT_EQ(none.GetRemaining(), 0u);
  EXPECT_FALSE(none.Read(u8));
  EXPECT_EQ(none.ReadZeroPadded<uint32_t>(), 0u);
}

TEST(ByteReaderCursor, ZeroPaddedFieldsReadPastTheEnd)
{
  const Bytes bytes = {0x11, 0x22, 0x33, 0x44, 0x55};
  kxhelper::ByteReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(reader.ReadZeroPadded<uint16_t>(), 0x2211);
  EXPECT_EQ(reader.ReadZeroPadded<uint32_t>(), 0x00554433u);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadZeroPadded<uint64_t>(), 0u);
  EXPECT_EQ(reader.GetPosition(), 5u);
}

TEST(ByteWriterCursor, AppendsFieldsInOrder)
{
  Bytes buffer = {0xAA};
  kxhelper::ByteWriter writer(buffer);
  writer.Write<uint8_t>(1);
  writer.Write<uint16_t>(0x0302);
  writer.Write<int32_t>(-1);
  const unsigned char raw[] = {9, 8};
  writer.WriteBytes(raw, 2);
  writer.WriteBytes(nullptr, 0);
  writer.Write<uint64_t>(0x0A);
  EXPECT_EQ(buffer, (Bytes{0xAA, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 9, 8, 0x0A, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(writer.GetSize(), buffer.size());
}

TEST(ByteBudgetCharges, EveryChargeFitsTheObjectAndTheProcess)
{
  kxhelper::ByteBudget process(100);
  kxhelper::ByteBudget first(60, &process);
  kxhelper::ByteBudget second(60, &process);
  kxhelper::ByteBudget::Charge a(first);
  kxhelper::ByteBudget::Charge b(second);

  struct Step
  {
    kxhelper::ByteBudget::Charge* charge;
    uint64_t size;
    bool accepted;
    uint64_t firstUsed, secondUsed, processUsed;
  };
  const std::vector<Step> steps = {
      {&a, 60, true, 60, 0, 60},  // at the object's limit
      {&a, 61, false, 60, 0, 60}, // over it
      {&b, 50, false, 60, 0, 60}, // under its own limit, over the process's: neither takes it
      {&b, 40, true, 60, 40, 100}, {&a, 30, true, 30, 40, 70}, // shrinking gives back to both
      {&b, 61, false, 30, 40, 70}, {&b, 60, true, 30, 60, 90}, {&a, 0, true, 0, 60, 60},
  };
  for (size_t i = 0; i < steps.size(); ++i)
  {
    const Step& step = steps[i];
    EXPECT_EQ(step.charge->Resize(step.size), step.accepted) << i;
    EXPECT_EQ(first.GetUsed(), step.firstUsed) << i;
    EXPECT_EQ(second.GetUsed(), step.secondUsed) << i;
    EXPECT_EQ(process.GetUsed(), step.processUsed) << i;
  }
  EXPECT_EQ(a.GetSize(), 0u);
  EXPECT_EQ(b.GetSize(), 60u);
  EXPECT_FALSE(b.Grow(UINT64_MAX));
  EXPECT_EQ(b.GetSize(), 60u);
}

TEST(ByteBudgetCharges, ChargesGiveBackWhenMovedOrDestroyed)
{
  kxhelper::ByteBudget process(100);
  {
    kxhelper::ByteBudget::Charge held(process);
    ASSERT_TRUE(held.Grow(30));
    ASSERT_TRUE(held.Grow(30));
    kxhelper::ByteBudget::Charge moved(std::move(held));
    EXPECT_EQ(held.GetSize(), 0u);
    EXPECT_EQ(moved.GetSize(), 60u);
    EXPECT_EQ(process.GetUsed(), 60u);

    kxhelper::ByteBudget::Charge other(process);
    ASSERT_TRUE(other.Resize(40));
    moved = std::move(other); // the 60 go back, the 40 stay
    EXPECT_EQ(process.GetUsed(), 40u);

    // A lower limit refuses growth until enough has come back; shrinking always works.
    process.SetLimit(30);
    EXPECT_FALSE(moved.Grow(1));
    EXPECT_TRUE(moved.Resize(35));
    EXPECT_FALSE(moved.Resize(36));
    EXPECT_TRUE(moved.Resize(20));
    EXPECT_TRUE(moved.Grow(10));
    EXPECT_EQ(process.GetUsed(), 30u);
  }
  EXPECT_EQ(process.GetUsed(), 0u);

  // A charge without a budget holds nothing.
  kxhelper::ByteBudget::Charge unbound;
  EXPECT_TRUE(unbound.Resize(1000));
  EXPECT_EQ(unbound.GetSize(), 0u);
}

} // namespace ByteLayoutTests
