#include "Core/Helper/Identifiers/GenericSessionIdentifier.h"
#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using kxhelper::GenericSessionIdentifier;
using kxhelper::SupportSessionIdentifier;

TEST(SupportSessionParse, TableOfTypedCodes)
{
  struct Case
  {
    std::wstring input;
    int32_t id;
    std::wstring display;
    std::wstring compact;
  };
  const Case cases[] = {
      {L"s12-345-678", 12345678, L"s12-345-678", L"s12345678"},
      {L"S12-345-678", 12345678, L"s12-345-678", L"s12345678"},
      {L"S12345678", 12345678, L"s12-345-678", L"s12345678"},
      {L"  s123  ", 123, L"s00-000-123", L"s00000123"},
      {L"\ts1234\n", 1234, L"s00-001-234", L"s00001234"},
      {L"s1-2-3-4-5", 12345, L"s00-012-345", L"s00012345"},
      {L"s-5", 5, L"s00-000-005", L"s00000005"},
      {L"s+5", 5, L"s00-000-005", L"s00000005"},
      {L"s2147483647", 2147483647, L"s2147-483-647", L"s2147483647"},
      {L"s1234567890", 1234567890, L"s1234-567-890", L"s1234567890"},
      // Each of these fails to parse and leaves id 0.
      {L"s", 0, L"s00-000-000", L"s00000000"},
      {L"s-", 0, L"s00-000-000", L"s00000000"},
      {L"s+", 0, L"s00-000-000", L"s00000000"},
      {L"s12a", 0, L"s00-000-000", L"s00000000"},
      {L"s1.5", 0, L"s00-000-000", L"s00000000"},
      {L" s 12-345-678", 0, L"s00-000-000", L"s00000000"},
      {L"s2147483648", 0, L"s00-000-000", L"s00000000"},
      {L"s99999999999999999999999", 0, L"s00-000-000", L"s00000000"},
      {L"x12345678", 0, L"s00-000-000", L"s00000000"},
      {L"m12345", 0, L"s00-000-000", L"s00000000"},
      {L"12345678", 0, L"s00-000-000", L"s00000000"},
      {L"s\u0661\u0662", 0, L"s00-000-000", L"s00000000"}, // only ASCII digits count
  };
  for (const Case& c : cases)
  {
    const SupportSessionIdentifier id(c.input);
    EXPECT_EQ(id.GetSignedId(), c.id) << c.input;
    EXPECT_EQ(id.IsValid(), c.id != 0) << c.input;
    EXPECT_FALSE(id.IsLiteral()) << c.input;
    EXPECT_EQ(id.ToString(), c.display) << c.input;
    EXPECT_EQ(id.ToCompactString(), c.compact) << c.input;
  }
}

TEST(SupportSessionParse, EmptyOrBlankInputIsTheLiteral)
{
  for (const std::wstring input : {L"", L"   ", L" \t\n "})
  {
    const SupportSessionIdentifier id(input);
    EXPECT_TRUE(id.IsLiteral());
    EXPECT_FALSE(id.IsValid());
    EXPECT_EQ(id.ToString(), L"");
    EXPECT_EQ(id.ToCompactString(), L"s00000000");
  }
}

TEST(SupportSessionIdentifier, ConstructorsAndIdViews)
{
  const SupportSessionIdentifier none;
  EXPECT_EQ(none.GetKind(), L's');
  EXPECT_EQ(none.GetId(), 0u);
  EXPECT_FALSE(none.IsLiteral());
  EXPECT_EQ(none.ToString(), L"s00-000-000");

  const SupportSessionIdentifier fromId(12345678);
  EXPECT_EQ(fromId.GetId(), 12345678u);
  EXPECT_EQ(fromId, SupportSessionIdentifier(L"s12-345-678"));

  // One bit pattern, two readings.
  const SupportSessionIdentifier negative(-1);
  EXPECT_EQ(negative.GetId(), 0xFFFFFFFFu);
  EXPECT_EQ(negative.GetSignedId(), -1);
  EXPECT_TRUE(negative.IsValid());
}

TEST(SessionIdentifierGeneric, LiteralTextStandsForTheWhole)
{
  const GenericSessionIdentifier literal(L'm', L"none", L"  none ");
  EXPECT_TRUE(literal.IsLiteral());
  EXPECT_EQ(literal.GetId(), 0u);
  EXPECT_EQ(literal.ToString(), L"none");
  EXPECT_EQ(literal.ToCompactString(), L"m00000000");

  // With a non-empty literal, an empty text is just invalid.
  const GenericSessionIdentifier empty(L'm', L"none", L"");
  EXPECT_FALSE(empty.IsLiteral());
  EXPECT_FALSE(empty.IsValid());

  const GenericSessionIdentifier meeting(L'm', L"none", L"M98-765-432");
  EXPECT_EQ(meeting.GetId(), 98765432u);
  EXPECT_EQ(meeting.ToString(), L"m98-765-432");
}

TEST(SessionIdentifierGeneric, CopiesAllFieldsAndKeysMaps)
{
  const GenericSessionIdentifier literal(L'm', L"none", L"none");
  GenericSessionIdentifier copy(L'x', L"");
  copy = literal;
  EXPECT_EQ(copy, literal);
  EXPECT_TRUE(copy.IsLiteral());
  EXPECT_EQ(copy.ToString(), L"none");

  std::map<SupportSessionIdentifier, int> sessions;
  sessions[SupportSessionIdentifier(2)] = 2;
  sessions[SupportSessionIdentifier(L"s00-000-001")] = 1;
  sessions[SupportSessionIdentifier(1)] = 10;
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions.begin()->second, 10);
  EXPECT_NE(SupportSessionIdentifier(L""), SupportSessionIdentifier(0)); // literal vs. unparsed
}
