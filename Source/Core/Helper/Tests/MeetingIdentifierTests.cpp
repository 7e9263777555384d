// Meeting identifiers: parsing typed texts, the three printed forms and the shape test.
#include "Core/Helper/Meeting/MeetingIdentifier.h"

#include <gmock/gmock.h>

#include <cwctype>
#include <string>

namespace MeetingIdentifierTests
{

using kxhelper::MeetingIdentifier;

struct ParseCase
{
  std::wstring text;
  int32_t number;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
  if (c.text.empty())
    *os << "empty";
  for (wchar_t ch : c.text)
    *os << (std::iswalnum(static_cast<wint_t>(ch)) || ch == L'-' || ch == L'+' ? static_cast<char>(ch) : '_');
}

class MeetingIdentifierParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(MeetingIdentifierParse, ReadsTheNumber)
{
  const MeetingIdentifier id(GetParam().text);
  EXPECT_EQ(id.GetValue(), GetParam().number);
  EXPECT_FALSE(id.IsNewMeeting());
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingIdentifierParse,
                         testing::Values(ParseCase{L" M123-456-78 ", 12345678}, ParseCase{L"m123-456-78", 12345678},
                                         ParseCase{L"\tm12345678\n", 12345678}, ParseCase{L"m1-2", 12},
                                         ParseCase{L"m--5--", 5}, ParseCase{L"m12a45678", 0}, ParseCase{L"12345678", 0},
                                         ParseCase{L"m", 0}, ParseCase{L"m-", 0}, ParseCase{L"", 0},
                                         ParseCase{L"   ", 0}, ParseCase{L"m 123", 0}, ParseCase{L"m+123", 0},
                                         // The largest number that fits, and the first that does not.
                                         ParseCase{L"m2147483647", 2147483647}, ParseCase{L"m2147483648", 0},
                                         ParseCase{L"m99999999999999999999", 0},
                                         ParseCase{L"special_id_new_meeting", 0}));

TEST(MeetingIdentifier, NewMeeting)
{
  const MeetingIdentifier parsed(L"  SPECIAL_ID_NEW_MEETING ");
  EXPECT_TRUE(parsed.IsNewMeeting());
  EXPECT_FALSE(parsed.IsValid());
  EXPECT_EQ(parsed.GetValue(), 0);
  EXPECT_EQ(parsed.ToString(), L"SPECIAL_ID_NEW_MEETING");
  EXPECT_EQ(std::wstring(MeetingIdentifier::NewMeetingText).size(), 22u);

  const MeetingIdentifier made = MeetingIdentifier::NewMeeting();
  EXPECT_TRUE(made.IsNewMeeting());
  EXPECT_EQ(made.ToString(), L"SPECIAL_ID_NEW_MEETING");
  // The flag takes no part in comparing; the other forms ignore it.
  EXPECT_TRUE(made == MeetingIdentifier());
  EXPECT_FALSE(made < MeetingIdentifier() || MeetingIdentifier() < made);
  EXPECT_EQ(made.ToCompactString(), L"m00000000");
  EXPECT_EQ(made.ToSpacedString(), L"000 000 00");
}

TEST(MeetingIdentifier, ValidityAndOrder)
{
  EXPECT_FALSE(MeetingIdentifier().IsValid());
  EXPECT_FALSE(MeetingIdentifier().IsNewMeeting());
  EXPECT_TRUE(MeetingIdentifier(5).IsValid());
  EXPECT_TRUE(MeetingIdentifier(-5) < MeetingIdentifier(3));
  EXPECT_TRUE(MeetingIdentifier(12345678) == MeetingIdentifier(L"m123-456-78"));
  EXPECT_TRUE(MeetingIdentifier(1) != MeetingIdentifier(2));
}

struct FormCase
{
  int32_t number;
  std::wstring display;
  std::wstring compact;
  std::wstring spaced;
};

void PrintTo(const FormCase& c, std::ostream* os)
{
  *os << c.number;
}

class MeetingIdentifierForms : public testing::TestWithParam<FormCase>
{
};

TEST_P(MeetingIdentifierForms, Print)
{
  const MeetingIdentifier id(GetParam().number);
  EXPECT_EQ(id.ToString(), GetParam().display);
  EXPECT_EQ(id.ToCompactString(), GetParam().compact);
  EXPECT_EQ(id.ToSpacedString(), GetParam().spaced);
  // The display form reads back.
  EXPECT_EQ(MeetingIdentifier(id.ToString()).GetValue(), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingIdentifierForms,
                         testing::Values(FormCase{12345678, L"m123-456-78", L"m12345678", L"123 456 78"},
                                         FormCase{5, L"m000-000-05", L"m00000005", L"000 000 05"},
                                         FormCase{0, L"m000-000-00", L"m00000000", L"000 000 00"},
                                         FormCase{123456789, L"m123-456-789", L"m123456789", L"123 456 789"},
                                         FormCase{1234567890, L"m123-456-7890", L"m1234567890", L"123 456 7890"}));

TEST(MeetingIdentifier, ShapeTest)
{
  for (const wchar_t* text : {L"m123-456-78", L"m1234567890", L"M12345678", L"m-1-2-345678", L"m12345678---"})
    EXPECT_TRUE(MeetingIdentifier::IsMeetingIdentifierText(text)) << text;
  for (const wchar_t* text : {L"m1234567", L"m1-2-3-4-5678", L"m123_456_78", L"m12345678901", L" m12345678",
                              L"x12345678", L"m1234-567", L"", L"m--------"})
    EXPECT_FALSE(MeetingIdentifier::IsMeetingIdentifierText(text)) << text;
}

} // namespace MeetingIdentifierTests
