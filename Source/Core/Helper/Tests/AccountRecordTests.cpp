// Account and partner-list provider records: public-key details, invitations, hash-tree arrays.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/ProviderRecords/AccountInvitationData.h"
#include "Core/Helper/ProviderRecords/AccountPublicKeyDetails.h"
#include "Core/Helper/ProviderRecords/LoginTokenPurposes.h"
#include "Core/Helper/ProviderRecords/SynchronizePartnerListCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace AccountRecordTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;
using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;
using kxhelper::BuddyProviderCommands::AccountInvitationData;
using kxhelper::BuddyProviderCommands::AccountPublicKeyDetails;
using kxhelper::BuddyProviderCommands::SynchronizePartnerListCommand;

ByteArrayTuple KeyRecord(const std::function<void(BCommand&)>& fill, uint8_t commandClass = 16, uint8_t type = 8)
{
  BCommand command(type, commandClass, nullptr);
  fill(command);
  return command.Serialize();
}

struct KeyCase
{
  const char* name;
  ByteArrayTuple bytes;
  int32_t accountId;
  uint32_t status;
  Bytes key;
};

TEST(AccountRecordPublicKey, Cases)
{
  const KeyCase cases[] = {
      {"key present",
       KeyRecord([](BCommand& c) {
         c.AddParamInt(1, 42);
         c.AddParamUInt(2, 1);
         c.AddParamByteArray(3, Tuple({7, 8, 9}));
       }),
       42,
       1,
       {7, 8, 9}},
      {"no public key, no param 3",
       KeyRecord([](BCommand& c) {
         c.AddParamInt(1, 42);
         c.AddParamUInt(2, 3);
       }),
       42,
       3,
       {}},
      {"not found ignores a key",
       KeyRecord([](BCommand& c) {
         c.AddParamInt(1, -7);
         c.AddParamUInt(2, 2);
         c.AddParamByteArray(3, Tuple({1}));
       }),
       -7,
       2,
       {}},
      {"key status without key",
       KeyRecord([](BCommand& c) {
         c.AddParamInt(1, 42);
         c.AddParamUInt(2, 1);
       }),
       0,
       2,
       {}},
      {"no status",
       KeyRecord([](BCommand& c) {
         c.AddParamInt(1, 42);
         c.AddParamByteArray(3, Tuple({1}));
       }),
       0,
       2,
       {}},
      {"no account", KeyRecord([](BCommand& c) { c.AddParamUInt(2, 3); }), 0, 2, {}},
      {"short account",
       KeyRecord([](BCommand& c) {
         c.AddParamByteArray(1, Tuple({1, 2}));
         c.AddParamUInt(2, 3);
       }),
       0,
       2,
       {}},
      {"wrong type",
       KeyRecord(
           [](BCommand& c) {
             c.AddParamInt(1, 42);
             c.AddParamUInt(2, 3);
           },
           16, 9),
       0,
       2,
       {}},
      {"wrong class",
       KeyRecord(
           [](BCommand& c) {
             c.AddParamInt(1, 42);
             c.AddParamUInt(2, 3);
           },
           17, 8),
       0,
       2,
       {}},
      {"empty bytes", ByteArrayTuple(), 0, 2, {}},
  };
  for (const KeyCase& c : cases)
  {
    const AccountPublicKeyDetails details = AccountPublicKeyDetails::Deserialize(c.bytes);
    EXPECT_EQ(details.GetAccountId(), c.accountId) << c.name;
    EXPECT_EQ(details.GetStatus(), c.status) << c.name;
    EXPECT_EQ(ToBytes(details.GetPublicKey()), c.key) << c.name;
  }
}

TEST(AccountRecordPublicKey, TwoConcatenatedRecordsReadAsDefaultWithoutLogging)
{
  const ByteArrayTuple one = KeyRecord([](BCommand& c) {
    c.AddParamInt(1, 42);
    c.AddParamUInt(2, 3);
  });
  Bytes both = ToBytes(one);
  const Bytes again = ToBytes(one);
  both.insert(both.end(), again.begin(), again.end());
  zeliotest::LogCapture capture;
  const AccountPublicKeyDetails details = AccountPublicKeyDetails::Deserialize(Tuple(both));
  EXPECT_EQ(details.GetAccountId(), 0);
  EXPECT_EQ(details.GetStatus(), 2u);
  EXPECT_TRUE(capture.Texts().empty()); // these records have no "Invalid" line
}

TEST(AccountRecordPublicKey, ListElementsKeepInvalidOnes)
{
  const std::vector<ByteArrayTuple> elements = {
      KeyRecord([](BCommand& c) {
        c.AddParamInt(1, 1);
        c.AddParamUInt(2, 1);
        c.AddParamByteArray(3, Tuple({5}));
      }),
      Tuple({1, 2, 3}),
  };
  BCommand answer(2);
  answer.AddParamVectorOfByteArray(2, elements);
  std::vector<AccountPublicKeyDetails> details;
  ASSERT_TRUE(kxhelper::BCommandExtractor(answer).TryGetParamVector(2, &AccountPublicKeyDetails::Deserialize, details));
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].GetStatus(), 1u);
  EXPECT_EQ(details[1].GetStatus(), 2u);
}

ByteArrayTuple InvitationRecord(const std::function<void(BCommand&)>& fill, uint8_t type = 54)
{
  BCommand command(type, 26, nullptr);
  fill(command);
  return command.Serialize();
}

TEST(AccountRecordInvitation, Cases)
{
  const auto full = [](BCommand& c) {
    c.AddParamInt(1, 11);
    c.AddParamInt(2, -2);
    c.AddParamInt(3, 3);
    c.AddParamString(4, L"Ann");
  };
  const struct
  {
    const char* name;
    ByteArrayTuple bytes;
    bool valid;
  } cases[] = {
      {"full", InvitationRecord(full), true},
      {"text only NUL", InvitationRecord([&](BCommand& c) {
         full(c);
         c.AddParamString(4, L"");
       }),
       false},
      {"text unterminated", InvitationRecord([&](BCommand& c) {
         full(c);
         c.AddParamByteArray(4, Tuple({'A', 0}));
       }),
       false},
      {"no value 3", InvitationRecord([&](BCommand& c) {
         full(c);
         c.RemoveParam(3);
       }),
       false},
      {"wrong type", InvitationRecord(full, 55), false},
  };
  for (const auto& c : cases)
  {
    const AccountInvitationData data = AccountInvitationData::Deserialize(c.bytes);
    if (c.valid)
    {
      EXPECT_EQ(data.InvitationID, 11) << c.name;
      EXPECT_EQ(data.Value2, -2) << c.name;
      EXPECT_EQ(data.Value3, 3) << c.name;
      EXPECT_EQ(data.Text4, L"Ann") << c.name;
    }
    else
    {
      EXPECT_EQ(data.InvitationID, 0) << c.name;
      EXPECT_EQ(data.Value2, 0) << c.name;
      EXPECT_EQ(data.Value3, 0) << c.name;
      EXPECT_EQ(data.Text4, L"") << c.name;
    }
  }
}

TEST(AccountRecordInvitation, MalformedListThrowsToTheOuterReader)
{
  // The decoder failure reaches the reader of the outer record, which owns the convention.
  BCommand answer(2);
  answer.AddParamByteArray(2, Tuple({9, 0, 0, 0, 1}));
  std::vector<AccountInvitationData> invitations;
  EXPECT_THROW(
      kxhelper::BCommandExtractor(answer).TryGetParamVector(2, &AccountInvitationData::Deserialize, invitations),
      kxstd::CException);
}

TEST(PartnerListRecordLoginTokens, PurposeNames)
{
  namespace purposes = kxhelper::BuddyProviderCommands::LoginTokenPurposes;
  EXPECT_STREQ(purposes::AccountInvitations, "AccountInvitations");
  EXPECT_STREQ(purposes::UpgradeLocalAccount, "BuddyProvider_UpgradeLocalAccount");
  EXPECT_STREQ(purposes::ListGroups, "BuddyProvider_ListGroups");
  EXPECT_STREQ(purposes::ListContacts, "BuddyProvider_ListContacts");
  EXPECT_STREQ(purposes::ListComputers, "BuddyProvider_ListComputers");
  EXPECT_STREQ(purposes::ListOnlineComputers, "BuddyProvider_ListOnlineComputers");
  EXPECT_STREQ(purposes::ListOnlineContacts, "BuddyProvider_ListOnlineContacts");
  EXPECT_STREQ(purposes::SynchronizePartnerList, "BuddyProvider_SynchronizePartnerList");
}

TEST(PartnerListRecordHashTree, NodesAreEightLittleEndianBytes)
{
  using Node = SynchronizePartnerListCommand::HashTreeNodeData32;
  const std::vector<Node> nodes = {{1, 0x04030201}, {0, 0xFFFFFFFF}};
  const ByteArrayTuple bytes = SynchronizePartnerListCommand::NodesToByteArray(nodes);
  EXPECT_EQ(ToBytes(bytes), Bytes({1, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(SynchronizePartnerListCommand::NodesFromByteArray(bytes), nodes);
  EXPECT_EQ(SynchronizePartnerListCommand::NodesToByteArray({}).get<0>(), 0u);
}

TEST(PartnerListRecordHashTree, LeavesIgnoreARemainder)
{
  using Leaf = SynchronizePartnerListCommand::HashTreeLeafData32;
  const std::vector<Leaf> leaves = {{1, 2, 3}, {0x10, 0x20, 0x30000000}};
  Bytes bytes = ToBytes(SynchronizePartnerListCommand::LeavesToByteArray(leaves));
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Bytes({0x10, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0x30}));
  bytes.push_back(0xEE); // 25 bytes: two leaves
  EXPECT_EQ(SynchronizePartnerListCommand::LeavesFromByteArray(Tuple(bytes)), leaves);
  EXPECT_TRUE(SynchronizePartnerListCommand::LeavesFromByteArray(Tuple({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})).empty());
  EXPECT_TRUE(SynchronizePartnerListCommand::NodesFromByteArray(ByteArrayTuple()).empty());
}

} // namespace AccountRecordTests
