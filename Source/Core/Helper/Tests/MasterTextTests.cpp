#include "Core/Helper/MasterRequests/MasterCommand.h"
#include "Core/Helper/MasterRequests/MasterResponse.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kxhelper::MasterCommand;
using kxhelper::MasterResponse;

TEST(MasterCommandText, KeysLoweredSortedAndAmpersandsReplaced)
{
  MasterCommand command;
  EXPECT_EQ(command.ToString(), L"");
  command.SetParam(L"MID", L"a&b", true);
  command.SetParam(L"Login", L"1", true);
  EXPECT_EQ(command.ToString(), L"login=1&mid=a_b");
  EXPECT_FALSE(command.IsDirty());

  // Only ASCII letters are lowered; nothing else is escaped.
  command.SetParam(L"ÄB=", L"x=y&&z ", true);
  EXPECT_EQ(command.ToString(), L"login=1&mid=a_b&Äb==x=y__z ");
}

TEST(MasterCommandText, OverwriteFlagAndNumbers)
{
  MasterCommand command;
  command.SetParamNumber(L"Count", -42);
  command.SetParamNumber(L"count", 7); // never overwrites
  command.SetParamNumber(L"big", INT64_MAX);
  EXPECT_EQ(command.ToString(), L"big=9223372036854775807&count=-42");

  // An ignored set changes nothing, not even the cache state.
  command.SetParam(L"COUNT", L"1", false);
  EXPECT_FALSE(command.IsDirty());
  EXPECT_EQ(command.GetParams().at(L"count"), L"-42");

  command.SetParam(L"COUNT", L"1", true);
  EXPECT_TRUE(command.IsDirty());
  EXPECT_EQ(command.ToString(), L"big=9223372036854775807&count=1");
}

TEST(MasterCommandData, CopiesDuplicateAndMovesTakeOver)
{
  MasterCommand command;
  const unsigned char bytes[] = {1, 2, 3};
  command.SetData(bytes, sizeof bytes);
  command.SetParam(L"k", L"v");

  MasterCommand copy(command);
  ASSERT_EQ(copy.GetDataLength(), 3u);
  EXPECT_NE(copy.GetData(), command.GetData());
  EXPECT_EQ(std::vector<unsigned char>(copy.GetData(), copy.GetData() + 3), std::vector<unsigned char>({1, 2, 3}));
  EXPECT_EQ(copy.ToString(), L"k=v");

  MasterCommand moved(std::move(command));
  EXPECT_EQ(moved.GetDataLength(), 3u);
  EXPECT_EQ(command.GetDataLength(), 0u); // NOLINT(bugprone-use-after-move): the contract
  EXPECT_EQ(command.GetData(), nullptr);

  MasterCommand assigned;
  assigned = moved;
  assigned = assigned;
  EXPECT_EQ(assigned.GetDataLength(), 3u);
  assigned.SetData(nullptr, 5);
  EXPECT_EQ(assigned.GetDataLength(), 0u);
}

TEST(MasterResponseToken, TableOfAnswerTexts)
{
  struct Case
  {
    std::wstring text;
    std::vector<std::wstring> fields; // GetToken(1..n); n + 1 must be empty
  };
  const Case cases[] = {
      {L"A_10__20", {L"A", L"10", L"20"}},
      {L"a@-@b", {L"a_b"}},
      {L"OK", {L"OK"}},
      {L"x@-@@-@y_@-@", {L"x__y", L"_"}},
      {L"a_b_", {L"a", L"b", L""}}, // a trailing separator leaves an empty last field
      {L"", {L""}},
  };
  for (const Case& c : cases)
  {
    MasterResponse response(0, c.text);
    for (size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(response.GetToken(i + 1), c.fields[i]) << c.text << " field " << i + 1;
    EXPECT_EQ(response.GetToken(c.fields.size() + 1), L"") << c.text;
    EXPECT_EQ(response.GetToken(0), L"") << c.text;
    EXPECT_EQ(response.GetToken(static_cast<size_t>(-1)), L"") << c.text;
  }
}

TEST(MasterResponseToken, SplitsOnceOnly)
{
  MasterResponse response(MasterResponse::ErrorResponse, L"A_B");
  EXPECT_EQ(response.GetToken(2), L"B");
  response.Text = L"C_D_E";
  EXPECT_EQ(response.GetToken(3), L"");
  EXPECT_EQ(response.GetToken(1), L"A");
}

TEST(MasterResponseData, CopiesDuplicateAndMovesTakeOver)
{
  MasterResponse response(MasterResponse::ErrorResponse, L"x");
  const unsigned char bytes[] = {9, 8};
  response.SetData(bytes, sizeof bytes);
  MasterResponse copy = response;
  EXPECT_EQ(copy.ErrorCode, 100);
  ASSERT_EQ(copy.DataLength, 2u);
  EXPECT_NE(copy.Data.get(), response.Data.get());
  EXPECT_EQ(copy.Data[1], 8);

  MasterResponse moved;
  moved = std::move(response);
  EXPECT_EQ(moved.DataLength, 2u);
  EXPECT_EQ(response.DataLength, 0u); // NOLINT(bugprone-use-after-move): the contract
  EXPECT_EQ(response.Data, nullptr);

  // A length without bytes copies as no bytes rather than reading from nowhere.
  MasterResponse broken;
  broken.DataLength = 10;
  const MasterResponse copied(broken);
  EXPECT_EQ(copied.DataLength, 0u);
  EXPECT_EQ(copied.Data, nullptr);
}
