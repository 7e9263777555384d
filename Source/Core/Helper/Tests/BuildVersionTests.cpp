#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Version/BuildDate.h"
#include "Core/Helper/Version/BuildVersion.h"
#include "Core/Helper/Version/ProtocolVersion.h"
#include "Core/Helper/Version/VersionString.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace BuildVersionTests
{

struct ParseCase
{
  std::wstring text;
  unsigned major, minor, build;
};

class BuildVersionParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(BuildVersionParse, ReadsTheNumbersAndKeepsTheText)
{
  const ParseCase& c = GetParam();
  kxversion::VersionString version(c.text);
  EXPECT_EQ(version.GetMajor(), c.major);
  EXPECT_EQ(version.GetMinor(), c.minor);
  EXPECT_EQ(version.GetBuild(), c.build);
  EXPECT_EQ(version.GetExtra(), L"");
  EXPECT_EQ(version.ToText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, BuildVersionParse,
                         testing::Values(ParseCase{L"15.4.2 beta", 15, 4, 2}, ParseCase{L"15..4", 15, 4, 0},
                                         ParseCase{L"15.x.3", 15, 0, 3}, ParseCase{L"no digits here", 0, 0, 0},
                                         ParseCase{L"1.2.3.4", 1, 2, 3}, ParseCase{L"Version 15.4.2.", 15, 4, 2},
                                         ParseCase{L"15.4a.2", 15, 0, 2},
                                         ParseCase{L"4294967295.4294967296.1", 4294967295u, 0, 1},
                                         ParseCase{L"7", 7, 0, 0}, ParseCase{L"...15...16...", 15, 16, 0}));

TEST(BuildVersionParse, LeavesFieldsWithoutANumberAsTheyWere)
{
  kxversion::VersionString version(L"1.2.3");
  version.Parse(L"7.x");
  EXPECT_EQ(version.GetMajor(), 7u);
  EXPECT_EQ(version.GetMinor(), 2u);
  EXPECT_EQ(version.GetBuild(), 3u);
  EXPECT_EQ(version.ToText(), L"7.x");
}

TEST(BuildVersionText, IsBuiltFromTheNumbersWhenNoTextIsKept)
{
  kxversion::VersionString version;
  EXPECT_EQ(version.ToText(), L"0.0.0");
  EXPECT_FALSE(version.IsValid());

  kxversion::VersionString copy(L"15.4.2 beta");
  kxversion::VersionString other(copy);
  EXPECT_EQ(other.ToText(), L"15.4.2 beta");
  EXPECT_TRUE(other.IsValid());

  EXPECT_EQ(kxversion::VersionText(kxversion::BuildVersion(15, 4, 2, L"beta")), L"15.4.2");
  EXPECT_EQ(kxversion::VersionText(kxversion::BuildVersion(4294967295u, 0, 1)), L"4294967295.0.1");
}

TEST(BuildVersionText, FullTextAppendsExtraAndEditionCode)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const kxversion::BuildVersion version(15, 4, 2, L"beta");
  EXPECT_EQ(kxversion::FullVersionText(version), L"15.4.2beta Unknown");
  kxhelper::Edition::SetEdition(28);
  EXPECT_EQ(kxversion::FullVersionText(version), L"15.4.2beta ZL");
  EXPECT_EQ(version.ToLongString(), L"15.4.2beta ZL");
  kxhelper::Edition::SetEdition(7); // no code
  EXPECT_EQ(kxversion::FullVersionText(kxversion::BuildVersion(1, 2, 3)), L"1.2.3 ");
}

struct CompareCase
{
  kxversion::BuildVersion a, b;
  bool greater, greaterOrEqual;
};

class BuildVersionCompare : public testing::TestWithParam<CompareCase>
{
};

TEST_P(BuildVersionCompare, ComparesMajorMinorBuildOnly)
{
  const CompareCase& c = GetParam();
  EXPECT_EQ(kxversion::IsGreater(c.a, c.b), c.greater);
  EXPECT_EQ(kxversion::IsGreaterOrEqual(c.a, c.b), c.greaterOrEqual);
}

INSTANTIATE_TEST_SUITE_P(Pairs, BuildVersionCompare,
                         testing::Values(CompareCase{{15, 4, 2}, {15, 3, 99}, true, true},
                                         CompareCase{{15, 3, 99}, {15, 4, 2}, false, false},
                                         CompareCase{{15, 4, 2}, {15, 4, 2}, false, true},
                                         CompareCase{{15, 4, 2, L"beta"}, {15, 4, 2, L"rc"}, false, true},
                                         CompareCase{{15, 4, 2, L"rc"}, {15, 4, 2, L"beta"}, false, true},
                                         CompareCase{{16, 0, 0}, {15, 99, 99}, true, true},
                                         CompareCase{{4000000000u, 0, 0}, {1, 0, 0}, true, true}, // unsigned
                                         CompareCase{{15, 4, 3}, {15, 4, 2}, true, true}));

TEST(BuildVersionState, SetAndIncomplete)
{
  struct Case
  {
    kxversion::BuildVersion version;
    bool set, incomplete;
  };
  for (const Case& c : {Case{{0, 0, 0}, false, true}, Case{{1, 0, 0}, true, true}, Case{{0, 2, 3}, false, true},
                        Case{{1, 2, 3}, true, false}, Case{{1, 0, 3}, true, false}})
  {
    EXPECT_EQ(c.version.IsSet(), c.set) << kxversion::VersionText(c.version);
    EXPECT_EQ(c.version.IsIncomplete(), c.incomplete) << kxversion::VersionText(c.version);
  }
}

TEST(BuildVersionDate, HasTheCompilerStampForm)
{
  const std::wstring date = kxversion::GetBuildDate();
  ASSERT_EQ(date.size(), 20u);
  // "Mmm dd yyyy hh:mm:ss", checked by hand: GCC 12 warns falsely inside std::regex at -O1.
  const std::string narrow(date.begin(), date.end());
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const size_t month = months.find(narrow.substr(0, 3));
  EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << narrow;
  const std::string shape = narrow.substr(3);
  const std::string expected = " d9 9999 29:59:59"; // d: space or 1-3, 2: 0-2, 5: 0-5, 9: digit
  for (size_t i = 0; i < expected.size(); ++i)
  {
    const char c = shape[i];
    const bool digit = c >= '0' && c <= '9';
    switch (expected[i])
    {
    case '9':
      EXPECT_TRUE(digit) << narrow;
      break;
    case 'd':
      EXPECT_TRUE(c == ' ' || (c >= '1' && c <= '3')) << narrow;
      break;
    case '2':
      EXPECT_TRUE(c >= '0' && c <= '2') << narrow;
      break;
    case '5':
      EXPECT_TRUE(c >= '0' && c <= '5') << narrow;
      break;
    default:
      EXPECT_EQ(expected[i], c) << narrow;
    }
  }
}

TEST(BuildVersionProtocol, Constants)
{
  EXPECT_EQ(kxhelper::GetProtocolVersionLow(), 2);
  EXPECT_EQ(kxhelper::GetProtocolVersion(), 41);
  EXPECT_EQ(kxhelper::GetLanEncryptionMinVersion(), 33);
  EXPECT_EQ(kxhelper::GetLargeHeaderMinVersion(), 35);
  EXPECT_EQ(kxhelper::GetIdentifyExtensionMinVersion(), 37);
  EXPECT_EQ(kxhelper::GetVersion39Threshold(), 39);
  EXPECT_EQ(kxhelper::GetIdentifyFlagsMinVersion(), 41);
}

} // namespace BuildVersionTests
