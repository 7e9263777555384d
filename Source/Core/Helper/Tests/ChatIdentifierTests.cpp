// Chat endpoints and room ids: their packing, validity, order and log texts.
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"

#include <boost/format.hpp>
#include <boost/uuid/nil_generator.hpp>

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace ChatIdentifierTests
{

using namespace ChatRecordTestHelpers;
using kxhelper::ChatCommands::ChatRoomId;
using testing::ElementsAre;

uint64_t LittleEndian(const std::vector<unsigned char>& bytes)
{
  uint64_t value = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    value |= uint64_t(bytes[i]) << (8 * i);
  return value;
}

TEST(ChatEndpointWire, AccountEndpointPacksIntoEightBytes)
{
  BCommand command(1);
  command.AddParamUINT64(1, ChatEndpoint(4711, ChatEndpointType::Account).ToUInt64());
  EXPECT_THAT(ToBytes(command.GetParam(1)), ElementsAre(0x67, 0x12, 0, 0, 0, 0, 0, 0x01));
}

TEST(ChatEndpointWire, FromUInt64)
{
  struct Case
  {
    std::vector<unsigned char> bytes;
    bool accepted;
    ChatEndpoint expected;
  };
  const ChatEndpoint account4711(4711, ChatEndpointType::Account);
  const std::vector<Case> cases = {
      {{0x67, 0x12, 0, 0, 0, 0, 0, 0x01}, true, account4711},
      {{0x67, 0x12, 0, 0, 0xEF, 0xCD, 0xAB, 0x01}, true, account4711}, // bits 32-55 ignored
      {{0x4E, 0x61, 0xBC, 0x00, 0, 0, 0, 0x03}, true, ChatEndpoint(12345678, ChatEndpointType::SessionCode)},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x02}, true, ChatEndpoint(0xFFFFFFFF, ChatEndpointType::Machine)},
      {{0x67, 0x12, 0, 0, 0, 0, 0, 0x04}, false, ChatEndpoint()}, // type 4
      {{0x67, 0x12, 0, 0, 0, 0, 0, 0x00}, false, ChatEndpoint()}, // type 0
      {{0, 0, 0, 0, 0, 0, 0, 0x01}, false, ChatEndpoint()},       // id 0
  };
  for (const Case& c : cases)
  {
    const ChatEndpoint untouched(99, ChatEndpointType::Machine);
    ChatEndpoint endpoint = untouched;
    EXPECT_EQ(ChatEndpoint::FromUInt64(LittleEndian(c.bytes), endpoint), c.accepted) << endpoint.ToString();
    EXPECT_EQ(endpoint, c.accepted ? c.expected : untouched) << endpoint.ToString();
    if (c.accepted)
    {
      EXPECT_EQ(endpoint.ToUInt64() & 0xFF000000FFFFFFFFull, LittleEndian(c.bytes) & 0xFF000000FFFFFFFFull);
    }
  }
}

TEST(ChatEndpointValue, ValidityAndKinds)
{
  EXPECT_TRUE(ChatEndpoint(1, ChatEndpointType::Account).IsValid());
  EXPECT_TRUE(ChatEndpoint(1, ChatEndpointType::SessionCode).IsValid());
  EXPECT_FALSE(ChatEndpoint(0, ChatEndpointType::Account).IsValid());
  EXPECT_FALSE(ChatEndpoint(5, ChatEndpointType::Undefined).IsValid());
  EXPECT_FALSE(ChatEndpoint(5, static_cast<ChatEndpointType>(4)).IsValid());

  const ChatEndpoint machine(7, ChatEndpointType::Machine);
  EXPECT_TRUE(machine.IsMachine());
  EXPECT_FALSE(machine.IsAccount());
  EXPECT_FALSE(machine.IsSessionCode());

  ChatEndpoint cleared = machine;
  cleared.Clear();
  EXPECT_EQ(cleared, ChatEndpoint());
  EXPECT_EQ(cleared.GetId(), 0u);
  EXPECT_EQ(cleared.GetType(), ChatEndpointType::Undefined);
  EXPECT_NE(machine, ChatEndpoint(7, ChatEndpointType::Account));
}

TEST(ChatEndpointText, ToStringAndIdentifierString)
{
  struct Case
  {
    ChatEndpoint endpoint;
    std::wstring text;
    std::wstring identifier;
  };
  const std::vector<Case> cases = {
      {ChatEndpoint(4711, ChatEndpointType::Account), L"[Type=Account, Id=4711]", L"4711"},
      {ChatEndpoint(12345678, ChatEndpointType::Machine), L"[Type=Machine, Id=12345678]", L"12345678"},
      {ChatEndpoint(4000000000u, ChatEndpointType::Machine), L"[Type=Machine, Id=4000000000]", L"4000000000"},
      {ChatEndpoint(12345678, ChatEndpointType::SessionCode), L"[Type=SessionCode, Id=12345678]", L"s12-345-678"},
      {ChatEndpoint(1234, ChatEndpointType::SessionCode), L"[Type=SessionCode, Id=1234]", L"s00-001-234"},
      {ChatEndpoint(), L"[Type=Undefined !!!, Id=0]", L"Unknown Endpoint-Type"},
      {ChatEndpoint(5, ChatEndpointType::Undefined), L"[Type=Undefined !!!, Id=5]", L"Unknown Endpoint-Type"},
      {ChatEndpoint(5, static_cast<ChatEndpointType>(9)), L"[Type=Undefined !!!, Id=5]", L"Unknown Endpoint-Type"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.endpoint.ToString(), c.text);
    EXPECT_EQ(c.endpoint.ToIdentifierString(), c.identifier);
    // Formatted log lines print the same text.
    EXPECT_EQ((boost::wformat(L"<%1%>") % c.endpoint).str(), L"<" + c.text + L">");
  }
}

TEST(ChatEndpointOrder, TypeFirstThenId)
{
  std::vector<ChatEndpoint> endpoints = {
      ChatEndpoint(1, ChatEndpointType::Machine), ChatEndpoint(900, ChatEndpointType::Account),
      ChatEndpoint(2, ChatEndpointType::SessionCode), ChatEndpoint(3, ChatEndpointType::Account),
      ChatEndpoint(0xFFFFFFFF, ChatEndpointType::Account)};
  std::sort(endpoints.begin(), endpoints.end());
  EXPECT_THAT(endpoints,
              ElementsAre(ChatEndpoint(3, ChatEndpointType::Account), ChatEndpoint(900, ChatEndpointType::Account),
                          ChatEndpoint(0xFFFFFFFF, ChatEndpointType::Account),
                          ChatEndpoint(1, ChatEndpointType::Machine), ChatEndpoint(2, ChatEndpointType::SessionCode)));
  EXPECT_STREQ(kxhelper::ChatCommands::ChatEndpointKey, "ChatEndpoint");
}

TEST(ChatRoomIdValue, ValidityEqualityAndText)
{
  const auto uuid = Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_TRUE(ChatRoomId(uuid, 3).IsValid());
  EXPECT_FALSE(ChatRoomId(boost::uuids::nil_uuid(), 5).IsValid());
  EXPECT_FALSE(ChatRoomId(uuid, 0).IsValid());
  EXPECT_FALSE(ChatRoomId().IsValid());
  EXPECT_TRUE(ChatRoomId().GetUuid().is_nil());

  EXPECT_EQ(ChatRoomId(uuid, 3).ToString(), L"[Uuid=0f8fad5b-d9cb-469f-a165-70867728950e, Version=3]");
  EXPECT_EQ(ChatRoomId(uuid, 0xFFFFFFFF).ToString(),
            L"[Uuid=0f8fad5b-d9cb-469f-a165-70867728950e, Version=4294967295]");
  EXPECT_EQ((boost::wformat(L"%1%") % ChatRoomId(uuid, 3)).str(), ChatRoomId(uuid, 3).ToString());

  EXPECT_NE(ChatRoomId(uuid, 1), ChatRoomId(uuid, 2));
  EXPECT_EQ(ChatRoomId(uuid, 2), ChatRoomId(uuid, 2));
  ChatRoomId cleared(uuid, 2);
  cleared.Clear();
  EXPECT_EQ(cleared, ChatRoomId());
  EXPECT_STREQ(kxhelper::ChatCommands::ChatRoomIdKey, "ChatRoomId");
}

TEST(ChatRoomIdOrder, UuidBytesUnsignedThenVersion)
{
  const auto low = Uuid("7f000000-0000-0000-0000-000000000000");
  const auto high = Uuid("80000000-0000-0000-0000-000000000000");
  EXPECT_LT(ChatRoomId(low, 9), ChatRoomId(high, 1));
  EXPECT_FALSE(ChatRoomId(high, 1) < ChatRoomId(low, 9));
  EXPECT_LT(ChatRoomId(high, 1), ChatRoomId(high, 2));
  EXPECT_LT(ChatRoomId(high, 2), ChatRoomId(high, 0x80000000u)); // unsigned versions

  const std::set<ChatRoomId> ids = {ChatRoomId(high, 2), ChatRoomId(low, 1), ChatRoomId(high, 1)};
  EXPECT_THAT(ids, ElementsAre(ChatRoomId(low, 1), ChatRoomId(high, 1), ChatRoomId(high, 2)));
}

} // namespace ChatIdentifierTests
