#include "Core/Helper/Network/HostHelpers.h"

#include "Core/Helper/MasterServerSelection/LookUpDNS.h"
#include "Core/Helper/Network/LocalIPVector.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using boost::asio::ip::make_address;

TEST(AddressPrivateOrSpecial, TableOfAddressTexts)
{
  struct Case
  {
    std::wstring text;
    bool expected;
  };
  const Case cases[] = {
      {L"10.1.2.3", true},
      {L"172.16.0.0", true},
      {L"172.31.255.255", true},
      {L"127.0.0.1", true},
      {L"127.255.0.1", true},
      {L"192.168.0.1", true},
      {L"169.254.1.1", true},
      {L"0.1.2.3", true},
      {L"fe80::1", true},
      {L"febf::1", true},
      {L"fc00::1", true},
      {L"fd00::1", true},
      {L"::1", true},
      {L"172.15.255.255", false},
      {L"172.32.0.1", false},
      {L"8.8.8.8", false},
      {L"11.0.0.1", false},
      {L"2001:db8::1", false},
      {L"fec0::1", false},
      {L"::2", false},
      {L"::ffff:10.0.0.1", false}, // an IPv4 address in IPv6 form is tested as IPv6
      {L"not an address", false},
      {L"", false},
      {L"10.0.0.1 ", false},
      {std::wstring(L"10.0.0.1\0junk", 13), false}, // nothing after a NUL may be cut off
      {L"10.0.0.\xD800"
       L"1",
       false}, // no valid Unicode, no address
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxhelper::IsPrivateOrSpecialAddress(c.text), c.expected) << c.text;
  EXPECT_TRUE(kxhelper::IsPrivateOrSpecialAddress(make_address("192.168.1.1")));
  EXPECT_FALSE(kxhelper::IsPrivateOrSpecialAddress(make_address("1.1.1.1")));
}

TEST(AddressInNetwork, FamiliesPrefixLimitsAndPartialBytes)
{
  struct Case
  {
    const char* address;
    const char* network;
    unsigned int prefix;
    bool expected;
  };
  const Case cases[] = {
      {"10.0.0.1", "fe80::", 0, false},
      {"10.0.0.1", "fe80::", 10, false},
      {"fe80::1", "10.0.0.0", 8, false},
      {"10.0.0.1", "10.0.0.0", 40, false}, // limited to 32: a full compare
      {"10.0.0.0", "10.0.0.0", 40, true},
      {"10.9.9.9", "10.0.0.0", 0, true},
      {"99.9.9.9", "10.0.0.0", 0, true},
      {"10.1.2.3", "10.0.0.0", 65536 + 8, true}, // the prefix is taken as 16 bits
      {"11.1.2.3", "10.0.0.0", 65536 + 8, false},
      {"172.31.0.1", "172.16.0.0", 12, true},
      {"172.32.0.1", "172.16.0.0", 12, false},
      {"172.15.0.1", "172.16.0.0", 12, false},
      {"fe80::1", "fe80::", 10, true},
      {"fec0::1", "fe80::", 10, false},
      {"::1", "::1", 200, true}, // limited to 128
      {"::2", "::1", 200, false},
      {"::3", "::2", 127, true},
      {"::1", "::2", 127, false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(kxhelper::IsAddressInNetwork(make_address(c.address), make_address(c.network), c.prefix), c.expected)
        << c.address << " in " << c.network << "/" << c.prefix;
  }
}

TEST(HostHelperHostWithoutPort, TableOfHostTexts)
{
  struct Case
  {
    std::wstring text;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"example:443", L"example"},
      {L"[fe80::1]:443", L"fe80::1"},
      {L"[fe80::0001]:443", L"fe80::0001"}, // the inner text as written
      {L"fe80::1", L"fe80::1"},
      {L"fe80::0001", L"fe80::1"}, // a bare address comes back canonical
      {L"[host]:80", L"[host]"},
      {L"example", L"example"},
      {L"[::1]", L"::1"}, // no port: the last colon lies inside the brackets
      {L"[fe80::1]", L"fe80::1"},
      {L"", L""},
      {L":80", L""},
      {L"example:", L"example"},
      {L"[]:80", L"[]"},
      {L"[:80", L"["},
      {L"a:b:c", L"a:b"},
      {L"10.0.0.1:8080", L"10.0.0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxhelper::GetHostWithoutPort(c.text), c.expected) << c.text;
}

TEST(HostHelperPort, TableOfPortTexts)
{
  struct Case
  {
    std::wstring text;
    std::optional<uint16_t> expected;
  };
  const Case cases[] = {
      {L"example:443", 443},
      {L"example", std::nullopt},
      {L"example:abc", std::nullopt},
      {L"example:70000", std::nullopt},
      {L"example:65535", 65535},
      {L"example:65536", std::nullopt},
      {L"example:99999999999999999999", std::nullopt},
      {L"example:0", 0},
      {L"example:", std::nullopt},
      {L"example:+80", 80},
      {L"example:-1", std::nullopt}, // not wrapped to 65535
      {L"example:-0", 0},
      {L"example: 80", std::nullopt},
      {L"example:80 ", std::nullopt},
      {L"example:+", std::nullopt},
      {L"[fe80::1]:443", 443},
      {L"[::1]", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxhelper::GetPort(c.text), c.expected) << c.text;
}

TEST(HostHelperBrackets, OnlyIPv6AddressesGetBrackets)
{
  EXPECT_EQ(kxhelper::BracketIPv6("fe80::1"), "[fe80::1]");
  EXPECT_EQ(kxhelper::BracketIPv6("::1"), "[::1]");
  EXPECT_EQ(kxhelper::BracketIPv6("10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(kxhelper::BracketIPv6("example"), "example");
  EXPECT_EQ(kxhelper::BracketIPv6("[fe80::1]"), "[fe80::1]");
  EXPECT_EQ(kxhelper::BracketIPv6(""), "");
  EXPECT_EQ(kxhelper::BracketIPv6(std::string("::1\0x", 5)), std::string("::1\0x", 5));

  EXPECT_EQ(kxhelper::MakeHostAndPort(L"fe80::1", 443), L"[fe80::1]:443");
  EXPECT_EQ(kxhelper::MakeHostAndPort(L"example", 80), L"example:80");
  EXPECT_EQ(kxhelper::MakeHostAndPort(L"10.0.0.1", 0), L"10.0.0.1:0");
  EXPECT_EQ(kxhelper::MakeHostAndPort(L"", 65535), L":65535");
}

TEST(AddressIPv4Numbers, TextAndNumberBothWays)
{
  EXPECT_EQ(kxhelper::IPv4ToUInt(L"10.0.0.1"), 167772161u);
  EXPECT_EQ(kxhelper::IPv4ToUInt(L"255.255.255.255"), 0xFFFFFFFFu);
  for (const std::wstring bad : {L"fe80::1", L"10.1", L"256.0.0.1", L" 10.0.0.1", L"", L"example"})
    EXPECT_EQ(kxhelper::IPv4ToUInt(bad), 0u) << bad;
  EXPECT_EQ(kxhelper::IPv4ToString(167772161u), L"10.0.0.1");
  EXPECT_EQ(kxhelper::IPv4ToString(0), L"0.0.0.0");
  EXPECT_EQ(kxhelper::IPv4ToString(0xFFFFFFFFu), L"255.255.255.255");
}

TEST(AddressParse, BothFamiliesAndTheUnspecifiedFallback)
{
  EXPECT_EQ(kxhelper::ParseIPAddress(L"::1"), make_address("::1"));
  EXPECT_EQ(kxhelper::ParseIPAddress(L"10.0.0.1"), make_address("10.0.0.1"));
  for (const std::wstring bad : {L"junk", L"", L"10.0.0.1:80", L"[::1]"})
  {
    const boost::asio::ip::address parsed = kxhelper::ParseIPAddress(bad);
    EXPECT_TRUE(parsed.is_v4()) << bad;
    EXPECT_TRUE(parsed.is_unspecified()) << bad;
  }
}

TEST(HostHelperLocalAddresses, TextKeepsTheFirstMaxCount)
{
  const std::vector<std::wstring> two = {L"10.0.0.5", L"192.168.1.2"};
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText(two, 1), L"10.0.0.5");
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText(two, 0), L"10.0.0.5,192.168.1.2");
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText(two, 2), L"10.0.0.5,192.168.1.2");
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText(two, 7), L"10.0.0.5,192.168.1.2");
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText({}, 0), L"");
  // The machine's own list goes through the same selection.
  EXPECT_EQ(kxhelper::GetLocalIPAddressesText(0), kxhelper::GetLocalIPAddressesText(kxhelper::LocalIPVector(), 0));
}

TEST(HostHelperLocalAddressId, SkipsSevenSlashEightAndHashesIPv6)
{
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"7.1.2.3", L"10.0.0.5"}), 167772165u);
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"7.1.2.3"}), 117506563u);
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"7.1.2.3", L"7.9.9.9"}), 118032649u); // the last one
  EXPECT_EQ(kxhelper::GetLocalAddressId({}), 0u);
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"10.0.0.5", L"192.168.1.2"}), 167772165u);
  // An unparsable text is 0.0.0.0, which is outside 7.0.0.0/8 and so ends the walk.
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"junk", L"10.0.0.5"}), 0u);
  // The raw CRC-32C (register 0) of the 16 address bytes fe80:0:...:1.
  EXPECT_EQ(kxhelper::GetLocalAddressId({L"fe80::1"}), 0xA5BE59A4u);
  EXPECT_EQ(kxhelper::GetLocalAddressId(), kxhelper::GetLocalAddressId(kxhelper::LocalIPVector()));
}

TEST(HostHelperHostName, MatchesTheSystem)
{
  char expected[256] = {};
  ASSERT_EQ(gethostname(expected, 255), 0);
  EXPECT_EQ(kxhelper::GetHostName(), std::wstring(expected, expected + std::string(expected).size()));
  EXPECT_FALSE(kxhelper::GetHostName().empty());
}

// Only loopback names: "::1" is numeric and has no IPv4 form, so it fails without any network.
TEST(HostHelperLookUpDNS, FirstIPv4AddressOrEmptyWithOneLogLine)
{
  EXPECT_EQ(kxhelper::LookUpDNS(L"127.0.0.1"), L"127.0.0.1");
  EXPECT_EQ(kxhelper::LookUpDNS(L"localhost"), L"127.0.0.1");

  zeliotest::LogCapture capture(300);
  EXPECT_EQ(kxhelper::LookUpDNS(L"::1"), L"");
  const std::vector<std::wstring> lines = capture.Texts();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], testing::HasSubstr(L"LookUpDNS failed for ::1, socket error = -"));
}
