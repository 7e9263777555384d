// Product name, user agent and the meeting-version compatibility rules.
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Meeting/MeetingVersion.h"
#include "Core/Helper/Meeting/ProductText.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <string>

namespace MeetingVersionTests
{

TEST(ProductText, ZelioForTheMeetingEdition)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_TRUE(kxhelper::Edition::SetEdition(28));
  EXPECT_EQ(kxhelper::GetProductName(), L"Zelio");
  EXPECT_EQ(kxhelper::GetOwnMeetingVersionFlags(), 0x040u);
}

TEST(ProductText, KestrixForEveryOtherEdition)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_TRUE(kxhelper::Edition::SetEdition(27));
  EXPECT_EQ(kxhelper::GetProductName(), L"Kestrix");
  EXPECT_EQ(kxhelper::GetOwnMeetingVersionFlags(), 1977u);
}

TEST(ProductText, UserAgent)
{
  EXPECT_EQ(std::wstring(kxhelper::UserAgentText), L"Mozilla/4.0 (compatible; MSIE 6.0; Portwell)");
}

struct CompatibilityCase
{
  uint32_t first;
  uint32_t second;
  bool compatible;
};

// Readable and stable test names.
void PrintTo(const CompatibilityCase& c, std::ostream* os)
{
  *os << std::hex << "0x" << c.first << "_0x" << c.second;
}

class MeetingVersionCompatibility : public testing::TestWithParam<CompatibilityCase>
{
};

TEST_P(MeetingVersionCompatibility, FollowsTheRules)
{
  const auto& c = GetParam();
  EXPECT_EQ(kxhelper::AreMeetingVersionsCompatible(c.first, c.second), c.compatible)
      << std::hex << c.first << " / " << c.second;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingVersionCompatibility,
                         testing::Values(
                             // Rule 1: the meeting product meets only its own family.
                             CompatibilityCase{0x040, 0x040, true}, CompatibilityCase{0x040, 0x7B9, false},
                             CompatibilityCase{0x040, 0x000, false},
                             // Rule 2: the newest version refuses the meeting product unless it is the newest too.
                             CompatibilityCase{0x7B9, 0x040, false}, CompatibilityCase{0x400, 0x001, true},
                             CompatibilityCase{0x400, 0x440, true}, CompatibilityCase{0x400, 0x000, true},
                             // Rule 3: a version accepts itself and older ones, never newer ones.
                             CompatibilityCase{0x100, 0x080, true}, CompatibilityCase{0x100, 0x200, false},
                             CompatibilityCase{0x100, 0x100, true}, CompatibilityCase{0x100, 0x000, true},
                             CompatibilityCase{0x001, 0x001, true}, CompatibilityCase{0x001, 0x008, false},
                             CompatibilityCase{0x020, 0x010, true}, CompatibilityCase{0x200, 0x400, false},
                             CompatibilityCase{0x300, 0x200, true},
                             // Rule 4 after the rows: a partner that accepts any version.
                             CompatibilityCase{0x100, 0x002, true}, CompatibilityCase{0x100, 0x201, false},
                             // Rule 4.
                             CompatibilityCase{0x000, 0x000, true}, CompatibilityCase{0x000, 0x004, true},
                             CompatibilityCase{0x000, 0x002, true}, CompatibilityCase{0x000, 0x001, false},
                             CompatibilityCase{0x200, 0x402, true}));

TEST(MeetingVersion, SameVersion)
{
  // 0x040 of the other side is ignored when the own flags lack it.
  EXPECT_TRUE(kxhelper::IsSameMeetingVersion(0x7B9, 0x7F9));
  EXPECT_FALSE(kxhelper::IsSameMeetingVersion(0x7F9, 0x7B9));
  EXPECT_TRUE(kxhelper::IsSameMeetingVersion(0x040, 0x040));
  EXPECT_FALSE(kxhelper::IsSameMeetingVersion(0x040, 0x7B9));
  EXPECT_FALSE(kxhelper::IsSameMeetingVersion(0x100, 0x080));
  // A partner that accepts any version.
  EXPECT_TRUE(kxhelper::IsSameMeetingVersion(0x100, 0x082));
  EXPECT_TRUE(kxhelper::IsSameMeetingVersion(0x040, 0x004));
}

} // namespace MeetingVersionTests
