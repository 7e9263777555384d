// The client's description nested into the requests before a session is routed.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ProviderRecords/ClientVersionInfo.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"

#include <gtest/gtest.h>

namespace ClientVersionInfoTests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using kxhelper::BCommand;
using kxhelper::ClientVersionInfo;

TEST(ClientVersionCommand, OnlyClientIdGivesParametersSixAnd254)
{
  ClientVersionInfo info;
  info.SetClientId(5);
  const kxhelper::ByteArrayTuple bytes = info.ToBCommand().Serialize();
  // Type 1, two parameters: 6 = 05 00 00 00 and 254 = 88 (class), no request id.
  EXPECT_EQ(ToBytes(bytes), Bytes({1, 2, 6, 4, 0, 0, 0, 5, 0, 0, 0, 254, 1, 0, 0, 0, 88}));
}

TEST(ClientVersionCommand, EmptyRecordHoldsOnlyTheClass)
{
  const BCommand command = ClientVersionInfo().ToBCommand();
  EXPECT_EQ(command.GetCommandType(), 1);
  ASSERT_EQ(command.GetParamCount(), 1u);
  EXPECT_EQ(command.GetCommandClass(), 88);
}

TEST(ClientVersionCommand, AllFieldsRoundTrip)
{
  ClientVersionInfo info;
  info.SetSourceId(7);
  info.SetClientId(123456789);
  info.SetVersion(kxversion::VersionString(L"15.4.2"));
  info.SetMID(L"m1");
  info.SetPreferredRouter(L"router-7");
  info.SetTerminalServerUserId(42);

  BCommand command;
  command.DeserializeFromByteArray(info.ToBCommand().Serialize());
  EXPECT_EQ(command.GetCommandClass(), 88);
  EXPECT_FALSE(command.HasParam(250));
  EXPECT_EQ(command.GetParamUInt(1).second, 7u);
  EXPECT_EQ(command.GetParamString(2).second, L"15.4.2");
  EXPECT_EQ(command.GetParamString(3).second, L"m1");
  EXPECT_EQ(command.GetParamString(4).second, L"router-7");
  EXPECT_EQ(command.GetParamUInt(5).second, 42u);
  EXPECT_EQ(command.GetParamUInt(6).second, 123456789u);
  // A one-character MID is the character and the two-byte NUL.
  EXPECT_EQ(command.GetParam(3).get<0>(), 6u);

  EXPECT_EQ(info.ToString(),
            L" KXVersion:15.4.2 MID:m1 ClientId:123456789 PreferredRouter:router-7 TerminalServerUserId:42 SourceId:7");
}

TEST(ClientVersionCommand, SingleCharacterMidIsFourBytes)
{
  ClientVersionInfo info;
  info.SetMID(L"x");
  EXPECT_EQ(info.ToBCommand().GetParam(3).get<0>(), 4u);
}

TEST(ClientVersionText, VersionWithoutMajorIsPrintedButNotSent)
{
  ClientVersionInfo info;
  info.SetVersion(kxversion::VersionString(L"0.5.5"));
  EXPECT_FALSE(info.ToBCommand().HasParam(2));
  EXPECT_EQ(info.ToString(), L" KXVersion:0.5.5 MID: ClientId:0 PreferredRouter: TerminalServerUserId:0 SourceId:0");
}

TEST(ClientVersionText, EmptyRecord)
{
  EXPECT_EQ(ClientVersionInfo().ToString(),
            L" KXVersion:0.0.0 MID: ClientId:0 PreferredRouter: TerminalServerUserId:0 SourceId:0");
}

} // namespace ClientVersionInfoTests
