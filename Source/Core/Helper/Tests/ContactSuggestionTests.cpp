#include "Core/Helper/MasterRequests/SuggestionData.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Std/CException.h"

#include <gtest/gtest.h>

#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/string_generator.hpp>

#include <vector>

using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;
using kxhelper::ContactSuggestionsData::SuggestionData;

namespace ContactSuggestionTestsDetail
{
ByteArrayTuple Element(const BCommand& command)
{
  return command.Serialize();
}
} // namespace ContactSuggestionTestsDetail

using ContactSuggestionTestsDetail::Element;

TEST(ContactSuggestionRead, AllFields)
{
  const boost::uuids::uuid id = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
  BCommand command(77);
  command.AddParamGuid(1, id);
  command.AddParamInt(2, 1001);
  command.AddParamInt(3, -7);
  command.AddParamString(4, L"Met in a session \u00e9");
  command.AddParamInt(5, 5);
  command.AddParamUTF8(6, "na\xC3\xAFve");

  const SuggestionData data = SuggestionData::FromByteArray(Element(command));
  EXPECT_EQ(data.SuggestionId, id);
  EXPECT_EQ(data.Number2, 1001);
  EXPECT_EQ(data.SuggestedAccountId, -7);
  EXPECT_EQ(data.Text4, L"Met in a session \u00e9");
  EXPECT_EQ(data.Number5, 5);
  EXPECT_EQ(data.Utf8Text6, "na\xC3\xAFve");
}

TEST(ContactSuggestionRead, MissingOrMisfitParametersKeepTheirInitialValues)
{
  BCommand onlyAccount(1);
  onlyAccount.AddParamInt(3, 42);
  const SuggestionData account = SuggestionData::FromByteArray(Element(onlyAccount));
  EXPECT_EQ(account.SuggestionId, boost::uuids::nil_uuid());
  EXPECT_EQ(account.SuggestedAccountId, 42);
  EXPECT_EQ(account.Number2, 0);
  EXPECT_EQ(account.Number5, 0);
  EXPECT_EQ(account.Text4, L"");
  EXPECT_EQ(account.Utf8Text6, "");

  BCommand misfits(1);
  misfits.AddParamShort(2, 9);                // 2 bytes
  misfits.AddParamINT64(3, 9);                // 8 bytes
  misfits.AddParam(1, "0123456789abcde", 15); // 15 bytes
  misfits.AddParam(4, "a\0b", 3);             // no two-byte NUL
  misfits.AddParamEmpty(6);
  const SuggestionData data = SuggestionData::FromByteArray(Element(misfits));
  EXPECT_EQ(data.Number2, 0);
  EXPECT_EQ(data.SuggestedAccountId, 0);
  EXPECT_EQ(data.SuggestionId, boost::uuids::nil_uuid());
  EXPECT_EQ(data.Text4, L"");
  EXPECT_EQ(data.Utf8Text6, "");
}

// The record is the element reader of the suggestion list.
TEST(ContactSuggestionRead, ListOfElementsAndMalformedBytes)
{
  BCommand first(1), second(1);
  first.AddParamInt(3, 1);
  second.AddParamInt(3, 2);
  const std::vector<ByteArrayTuple> elements = {Element(first), Element(second)};
  BCommand answer(5);
  answer.AddParamVectorOfByteArray(2, elements);
  const auto list = answer.GetParamVector(2, &SuggestionData::FromByteArray);
  ASSERT_EQ(list.second.size(), 2u);
  EXPECT_EQ(list.second[0].SuggestedAccountId, 1);
  EXPECT_EQ(list.second[1].SuggestedAccountId, 2);

  const unsigned char junk[] = {1, 5, 3}; // announces five parameters, holds none
  EXPECT_THROW(SuggestionData::FromByteArray(kxhelper::MakeByteArrayTuple(junk, sizeof junk)), kxstd::CException);
  BCommand broken(5);
  broken.AddParamVectorOfByteArray(2, {Element(first), kxhelper::MakeByteArrayTuple(junk, sizeof junk)});
  EXPECT_THROW(broken.GetParamVector(2, &SuggestionData::FromByteArray), kxstd::CException);
}
