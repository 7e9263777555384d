#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <random>
#include <set>
#include <vector>

namespace CommandTypesTests
{

using Bytes = std::vector<unsigned char>;

TEST(CommandTypes, NamesOfNamedTypesAndNumbersForTheGaps)
{
  EXPECT_EQ(kxhelper::GetCommandTypeName(60), L"CMD_ROUTERCMD");
  EXPECT_EQ(kxhelper::GetCommandTypeName(20), L"20");
  EXPECT_EQ(kxhelper::GetCommandTypeName(10), L"CMD_IDENTIFY");
  EXPECT_EQ(kxhelper::GetCommandTypeName(119), L"CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED");
  EXPECT_EQ(kxhelper::GetCommandTypeName(0), L"0");
  EXPECT_EQ(kxhelper::GetCommandTypeName(65535), L"65535");

  const std::set<int> gaps = {12, 20, 26, 28, 32, 34, 38, 39, 47, 48, 51, 66, 67, 68, 69,  70,  73,  74,
                              76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 102, 103, 104, 105};
  int named = 0;
  for (int type = 0; type < 1024; ++type)
  {
    const std::wstring name = kxhelper::GetCommandTypeName(static_cast<uint16_t>(type));
    const bool isNamed = name.rfind(L"CMD_", 0) == 0;
    named += isNamed;
    if (type >= 10 && type <= 119)
      EXPECT_EQ(isNamed, gaps.count(type) == 0) << type;
    else
      EXPECT_EQ(name, std::to_wstring(type));
  }
  EXPECT_EQ(named, 74);
}

TEST(CommandTypes, ClassificationsMatchTheirSets)
{
  struct Classification
  {
    const char* name;
    bool (*test)(uint16_t);
    std::set<int> members;
    bool complement; // true: the set lists the types for which the test is false
  };
  const std::vector<Classification> classifications = {
      {"scrambled", kxhelper::IsScrambledCommandType, {46, 65, 71, 72, 75, 92, 99, 106, 107, 116, 117, 118, 119}, true},
      {"acked", kxhelper::IsAckedCommandType, {55, 56, 63}, true},
      {"stream", kxhelper::IsStreamCommandType, {107, 116, 118, 119}, false},
      {"stream or protected", kxhelper::IsStreamOrProtectedCommandType, {107, 112, 116, 118, 119}, false},
      {"udp control", kxhelper::IsUdpControlCommandType, {108, 110, 111, 115}, false},
      {"udp protected", kxhelper::IsUdpProtectedCommandType, {57, 117}, false},
  };
  for (const Classification& c : classifications)
    for (int type = 0; type <= 0xFFFF; ++type)
    {
      const bool inSet = c.members.count(type) != 0;
      ASSERT_EQ(c.test(static_cast<uint16_t>(type)), c.complement ? !inSet : inSet) << c.name << " " << type;
    }
  EXPECT_FALSE(kxhelper::IsScrambledCommandType(kxhelper::CMD_BUDDY));
  EXPECT_TRUE(kxhelper::IsScrambledCommandType(kxhelper::CMD_BUDDY_ENCRYPTED));
  EXPECT_TRUE(kxhelper::IsScrambledCommandType(0));
}

TEST(Scramble, RotatesByOneBitBothWays)
{
  struct Case
  {
    Bytes plain;
    Bytes scrambled;
  };
  const std::vector<Case> cases = {
      {{0x01, 0x02}, {0x00, 0x81}},
      {{0x61, 0x62, 0x63}, {0xB0, 0xB1, 0x31}},
      {{0x80}, {0x40}},
      {{0x01}, {0x80}},
      {{0x81, 0x00, 0xFF}, {0xC0, 0x80, 0x7F}},
  };
  for (const Case& c : cases)
  {
    Bytes bytes = c.plain;
    kxhelper::BitScramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, c.scrambled);
    kxhelper::BitDescramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, c.plain);
  }
}

TEST(Scramble, RoundTripsAnyLengthAndLeavesEmptyAlone)
{
  std::mt19937 random(7);
  for (size_t length : {0u, 1u, 2u, 15u, 16u, 17u, 1000u, 32768u})
  {
    Bytes original(length);
    for (unsigned char& b : original)
      b = static_cast<unsigned char>(random());
    Bytes bytes = original;
    kxhelper::BitScramble(bytes.data(), bytes.size());
    // Rotating by one bit eight times per byte gives the buffer back; a cheaper check of the
    // bit order is the popcount, which a rotation keeps.
    size_t before = 0, after = 0;
    for (size_t i = 0; i < length; ++i)
    {
      before += __builtin_popcount(original[i]);
      after += __builtin_popcount(bytes[i]);
    }
    EXPECT_EQ(before, after);
    kxhelper::BitDescramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original) << length;
  }
  kxhelper::BitScramble(nullptr, 0);
  kxhelper::BitDescramble(nullptr, 0);
}

TEST(Scramble, DescrambleOfNullBufferIsLoggedAndIgnored)
{
  zeliotest::LogCapture capture;
  kxhelper::BitDescramble(nullptr, 4);
  EXPECT_TRUE(capture.Contains(L"kxhelper::BitDescramble(): sData passed to be descrambled is NULL!"));
}

} // namespace CommandTypesTests
