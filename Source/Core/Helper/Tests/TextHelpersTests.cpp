#include "Core/Helper/TextHelpers/HexString.h"
#include "Core/Helper/TextHelpers/JsonEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextHelpersTests
{

TEST(HexDump, HexStringInBothOrders)
{
  const unsigned char bytes[] = {0x01, 0xAB};
  EXPECT_EQ(kxhelper::ToHexString(bytes, 2, false), L"0x01ab");
  EXPECT_EQ(kxhelper::ToHexString(bytes, 2, true), L"0xab01");
  EXPECT_EQ(kxhelper::ToHexString(nullptr, 0, false), L"0x");
  EXPECT_EQ(kxhelper::ToHexString(nullptr, 0, true), L"0x");
}

TEST(HexDump, ShortLineIsPaddedToTheCharacterColumn)
{
  const unsigned char bytes[] = {0x41, 0x42, 0x01};
  EXPECT_EQ(kxhelper::HexDump(bytes, 3), L"0000  41 42 01 " + std::wstring(49, L' ') + L"AB.\n");
  EXPECT_EQ(kxhelper::HexDump(nullptr, 0), L"");
}

TEST(HexDump, FullLinesAndOffsets)
{
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 17; ++i)
    bytes.push_back(static_cast<unsigned char>(0x1F + i)); // 0x1f is not printable, 0x20.. are
  const std::wstring dump = kxhelper::HexDump(bytes.data(), bytes.size());
  const std::wstring first =
      L"0000  1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e " + std::wstring(10, L' ') + L". !\"#$%&'()*+,-.\n";
  const std::wstring second = L"0010  2f " + std::wstring(45 + 10, L' ') + L"/\n";
  EXPECT_EQ(dump, first + second);

  const unsigned char high[] = {0x7F, 0x80, 0xFF};
  EXPECT_EQ(kxhelper::HexDump(high, 3), L"0000  7f 80 ff " + std::wstring(49, L' ') + L"\x7f..\n");
}

TEST(JsonEscape, EscapesTheEightCharactersOnly)
{
  struct Case
  {
    std::string input;
    bool quoted;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a\"b", true, "\"a\\\"b\""},
      {"a\"b", false, "a\\\"b"},
      {"/", false, "\\/"},
      {"\\", false, "\\\\"},
      {"\b\t\n\f\r", false, "\\b\\t\\n\\f\\r"},
      {std::string("\x01\x1f\x7f", 3), false, std::string("\x01\x1f\x7f", 3)},
      {"", true, "\"\""},
      {"", false, ""},
      {"h\xC3\xA9llo", false, "h\xC3\xA9llo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxhelper::JsonEscapeString(c.input, c.quoted), c.expected) << c.input;
}

} // namespace TextHelpersTests
