// Room records of the chat provider: rooms, members, modifications, sync data, leaving members
// and account contexts.
#include "Core/Helper/ChatCommands/AccountContext.h"
#include "Core/Helper/ChatCommands/ChatRoomData.h"
#include "Core/Helper/ChatCommands/ChatRoomMemberData.h"
#include "Core/Helper/ChatCommands/ChatRoomModificationData.h"
#include "Core/Helper/ChatCommands/ChatRoomSyncData.h"
#include "Core/Helper/ChatCommands/LeavingMemberInfo.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace ChatRoomRecordTests
{

using namespace ChatRecordTestHelpers;
using namespace kxhelper::ChatCommands;
using testing::ElementsAre;
using testing::IsEmpty;

const boost::uuids::uuid RoomUuid = Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
const std::wstring RoomText = L"[Uuid=0f8fad5b-d9cb-469f-a165-70867728950e, Version=3]";
const std::wstring InvalidRoom = L"ChatRoomData::Deserialize: Invalid chat room " + RoomText;
const std::wstring InvalidMember = L"ChatRoomMemberData::Deserialize: Invalid ChatRoomMemberData";

using Mutation = std::function<void(BCommand&)>;

BCommand Member(uint32_t accountId, bool myself)
{
  BCommand member = Record(25, 22);
  AddEndpoint(member, 1, accountId, 1);
  member.AddParamString(2, L"Member " + std::to_wstring(accountId));
  member.AddParamBool(3, !myself);
  member.AddParamUTF8(4, "https://pictures.example/" + std::to_string(accountId));
  member.AddParamBool(5, myself);
  return member;
}

BCommand Room(const std::vector<ByteArrayTuple>& members)
{
  BCommand room = Record(25, 21);
  room.AddParamGuid(1, RoomUuid);
  room.AddParamInt(2, 3);
  room.AddParamInt(11, 7);
  room.AddParamInt(3, 2);
  room.AddParamByte(4, 1);
  room.AddParamByteArray(5, Bytes({0xAA, 0xBB}));
  room.AddParamByteArray(6, Bytes({0x01}));
  room.AddParamByteArray(7, List(members));
  AddTime(room, 8, "20240131T235959");
  room.AddParamByteArray(9, Bytes({0x09, 0x09}));
  room.AddParamBool(12, true);
  return room;
}

BCommand ValidRoom()
{
  return Room({Member(100, true).Serialize(), Member(200, false).Serialize()});
}

TEST(ChatRoomDataRead, AllFieldsOfAValidRoom)
{
  zeliotest::LogCapture capture;
  const ChatRoomData room = ChatRoomData::Deserialize(ValidRoom().Serialize());
  ASSERT_TRUE(room.IsValid());
  EXPECT_EQ(room.RoomId, ChatRoomId(RoomUuid, 3));
  EXPECT_EQ(room.RoomRevision, 7u);
  EXPECT_EQ(room.RoomType, ChatRoomType::Group);
  EXPECT_EQ(room.RoomState, ChatRoomState::Usable);
  EXPECT_EQ(room.LastActivity, Time("20240131T235959"));
  EXPECT_TRUE(room.IsMuted);
  EXPECT_THAT(ToBytes(room.KeyInfoPackageData), ElementsAre(0xAA, 0xBB));
  EXPECT_THAT(ToBytes(room.Title), ElementsAre(0x01));
  EXPECT_THAT(ToBytes(room.LeavingMemberInfoData), ElementsAre(0x09, 0x09));
  ASSERT_EQ(room.Members.size(), 2u);
  EXPECT_EQ(room.Members[1].Endpoint, ChatEndpoint(200, ChatEndpointType::Account));
  EXPECT_EQ(room.Members[1].DisplayName, L"Member 200");
  EXPECT_EQ(room.Members[1].AccountPictureUrl, "https://pictures.example/200");
  EXPECT_TRUE(room.Members[1].IsCreator);
  EXPECT_FALSE(room.Members[1].IsMyself);

  ChatRoomMemberData myself;
  ASSERT_TRUE(room.GetMyselfMember(myself));
  EXPECT_EQ(myself.Endpoint, ChatEndpoint(100, ChatEndpointType::Account));
  EXPECT_THAT(capture.Texts(), IsEmpty());
}

TEST(ChatRoomDataRead, CasesOfValidityStateAndLogging)
{
  struct Case
  {
    const char* name;
    Mutation mutate;
    bool valid;
    ChatRoomState state;
    std::vector<std::wstring> log;
  };
  const std::vector<Case> cases = {
      {"state 3 reads as 2", [](BCommand& c) { c.AddParamByte(4, 3); }, true, ChatRoomState::Locked, {}},
      {"param 10 replaces param 4",
       [](BCommand& c) {
         c.AddParamByte(4, 3);
         c.AddParamByte(10, 1);
       },
       true,
       ChatRoomState::Usable,
       {}},
      {"param 10 of 3 reads as 2", [](BCommand& c) { c.AddParamByte(10, 3); }, true, ChatRoomState::Locked, {}},
      {"private room", [](BCommand& c) { c.AddParamInt(3, 1); }, true, ChatRoomState::Usable, {}},
      {"no title, no leaving member",
       [](BCommand& c) {
         c.RemoveParam(6);
         c.RemoveParam(9);
       },
       true,
       ChatRoomState::Usable,
       {}},
      {"state 4", [](BCommand& c) { c.AddParamByte(4, 4); }, false, {}, {InvalidRoom}},
      {"state override 0", [](BCommand& c) { c.AddParamByte(10, 0); }, false, {}, {InvalidRoom}},
      {"room type 3", [](BCommand& c) { c.AddParamInt(3, 3); }, false, {}, {InvalidRoom}},
      {"revision 0", [](BCommand& c) { c.AddParamInt(11, 0); }, false, {}, {InvalidRoom}},
      {"version 0",
       [](BCommand& c) { c.AddParamInt(2, 0); },
       false,
       {},
       {L"ChatRoomData::Deserialize: Invalid chat room [Uuid=0f8fad5b-d9cb-469f-a165-70867728950e, Version=0]"}},
      {"no key info", [](BCommand& c) { c.RemoveParam(5); }, false, {}, {InvalidRoom}},
      {"no muted flag", [](BCommand& c) { c.RemoveParam(12); }, false, {}, {InvalidRoom}},
      {"no last activity", [](BCommand& c) { c.RemoveParam(8); }, false, {}, {InvalidRoom}},
      {"revision of 2 bytes",
       [](BCommand& c) {
         c.AddParamByteArray(11, Bytes({1, 0}));
       },
       false,
       {},
       {InvalidRoom}},
      {"empty member list", [](BCommand& c) { c.AddParamEmpty(7); }, false, {}, {InvalidRoom}},
      {"nobody is myself",
       [](BCommand& c) { c.AddParamByteArray(7, List({Member(200, false).Serialize()})); },
       false,
       {},
       {InvalidRoom}},
      {"second member broken",
       [](BCommand& c) {
         c.AddParamByteArray(7, List({Member(100, true).Serialize(), Bytes({1, 2, 3})}));
       },
       false,
       {},
       {InvalidMember, InvalidRoom}},
      {"member of type 4",
       [](BCommand& c) {
         BCommand member = Member(200, false);
         AddEndpoint(member, 1, 200, 4);
         c.AddParamByteArray(7, List({Member(100, true).Serialize(), member.Serialize()}));
       },
       false,
       {},
       {InvalidMember, InvalidRoom}},
      {"other command type",
       [](BCommand& c) {
         c = BCommand::MergeParams(Record(25, 22), c, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12});
       },
       false,
       {},
       {L"ChatRoomData::Deserialize: Invalid chat room [Uuid=00000000-0000-0000-0000-000000000000, Version=0]"}},
      {"member list with a broken length",
       [](BCommand& c) {
         c.AddParamByteArray(7, Bytes({200, 0, 0, 0, 1}));
       },
       false,
       {},
       {L"ChatRoomData::Deserialize: Deserialization failed exception: ByteArrayHelper::ByteArrayTupleToVector(): "
        L"length (200) is larger than bytes left in buffer (1)"}},
  };
  for (const Case& c : cases)
  {
    BCommand command = ValidRoom();
    c.mutate(command);
    zeliotest::LogCapture capture;
    const ChatRoomData room = ChatRoomData::Deserialize(command.Serialize());
    EXPECT_EQ(room.IsValid(), c.valid) << c.name;
    if (c.valid)
      EXPECT_EQ(room.RoomState, c.state) << c.name;
    else
    {
      EXPECT_EQ(room.RoomId, ChatRoomId()) << c.name;
      EXPECT_EQ(room.RoomRevision, 0u) << c.name;
      EXPECT_EQ(room.RoomType, ChatRoomType::Undefined) << c.name;
      EXPECT_EQ(room.RoomState, ChatRoomState::Undefined) << c.name;
      EXPECT_TRUE(room.Members.empty()) << c.name;
      EXPECT_TRUE(room.LastActivity.is_not_a_date_time()) << c.name;
      EXPECT_EQ(room.KeyInfoPackageData.get<0>(), 0u) << c.name;
      EXPECT_FALSE(room.IsMuted) << c.name;
    }
    EXPECT_EQ(capture.Texts(), c.log) << c.name;
  }
}

TEST(ChatRoomMemberDataRead, CasesOfValidity)
{
  struct Case
  {
    const char* name;
    Mutation mutate;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"complete", [](BCommand&) {}, true},
      {"no name and no picture",
       [](BCommand& c) {
         c.RemoveParam(2);
         c.RemoveParam(4);
       },
       true},
      {"machine endpoint", [](BCommand& c) { AddEndpoint(c, 1, 7, 2); }, true},
      {"endpoint of type 4", [](BCommand& c) { AddEndpoint(c, 1, 7, 4); }, false},
      {"endpoint id 0", [](BCommand& c) { AddEndpoint(c, 1, 0, 1); }, false},
      {"endpoint of 4 bytes", [](BCommand& c) { c.AddParamUInt(1, 7); }, false},
      {"no creator flag", [](BCommand& c) { c.RemoveParam(3); }, false},
      {"no myself flag", [](BCommand& c) { c.RemoveParam(5); }, false},
      {"other class", [](BCommand& c) { c.SetCommandClass(26); }, false},
  };
  for (const Case& c : cases)
  {
    BCommand command = Member(100, true);
    c.mutate(command);
    zeliotest::LogCapture capture;
    const ChatRoomMemberData member = ChatRoomMemberData::Deserialize(command.Serialize());
    EXPECT_EQ(member.Endpoint.IsValid(), c.valid) << c.name;
    if (c.valid)
      EXPECT_TRUE(capture.Texts().empty()) << c.name;
    else
    {
      EXPECT_THAT(capture.Texts(), ElementsAre(InvalidMember)) << c.name;
      EXPECT_EQ(member.Endpoint, ChatEndpoint()) << c.name;
      EXPECT_TRUE(member.DisplayName.empty() && member.AccountPictureUrl.empty()) << c.name;
      EXPECT_FALSE(member.IsCreator || member.IsMyself || member.IsDeleted || member.Flag7) << c.name;
    }
  }
}

TEST(ChatRoomMemberDataRead, OptionalFlags)
{
  BCommand command = Member(100, false);
  command.RemoveParam(2);
  command.RemoveParam(4);
  command.AddParamBool(6, true);
  command.AddParamByte(7, 0x80); // any non-zero byte is true
  const ChatRoomMemberData member = ChatRoomMemberData::Deserialize(command.Serialize());
  EXPECT_EQ(member.Endpoint, ChatEndpoint(100, ChatEndpointType::Account));
  EXPECT_TRUE(member.DisplayName.empty());
  EXPECT_TRUE(member.AccountPictureUrl.empty());
  EXPECT_TRUE(member.IsCreator);
  EXPECT_TRUE(member.IsDeleted);
  EXPECT_TRUE(member.Flag7);
}

TEST(ChatRoomModificationDataRead, RequiredParamsAndValidity)
{
  const auto modification = [](const Mutation& mutate) {
    BCommand command = Record(25, 71);
    command.AddParamGuid(1, RoomUuid);
    command.AddParamInt(2, 3);
    command.AddParamInt(3, 8);
    command.AddParamByte(4, 2);
    command.AddParamByteArray(5, Bytes({5}));
    command.AddParamByteArray(6, Bytes({6, 6}));
    command.AddParamBool(7, true);
    mutate(command);
    return command.Serialize();
  };

  const ChatRoomModificationData full = ChatRoomModificationData::Deserialize(modification([](BCommand&) {}));
  EXPECT_TRUE(full.IsValid());
  EXPECT_EQ(full.RoomId, ChatRoomId(RoomUuid, 3));
  EXPECT_EQ(full.RoomRevision, 8u);
  EXPECT_EQ(full.RoomState, ChatRoomState::Locked);
  EXPECT_THAT(ToBytes(full.Title), ElementsAre(5));
  EXPECT_THAT(ToBytes(full.LeavingMemberInfoData), ElementsAre(6, 6));
  EXPECT_TRUE(full.IsMuted);

  const ChatRoomModificationData bare = ChatRoomModificationData::Deserialize(modification([](BCommand& c) {
    c.RemoveParam(5);
    c.RemoveParam(6);
    c.RemoveParam(7);
  }));
  EXPECT_TRUE(bare.IsValid());
  EXPECT_FALSE(bare.IsMuted);
  EXPECT_EQ(bare.Title.get<0>(), 0u);

  // The reader does not apply the validity rule: the synchronisation code does.
  for (const Mutation& mutate :
       std::vector<Mutation>{[](BCommand& c) { c.AddParamByte(4, 3); }, [](BCommand& c) { c.AddParamInt(3, 0); },
                             [](BCommand& c) { c.AddParamInt(2, 0); }})
  {
    const ChatRoomModificationData read = ChatRoomModificationData::Deserialize(modification(mutate));
    EXPECT_EQ(read.RoomId.GetUuid(), RoomUuid);
    EXPECT_FALSE(read.IsValid());
  }

  zeliotest::LogCapture capture;
  for (uint8_t missing : {1, 2, 3, 4})
  {
    const ChatRoomModificationData read =
        ChatRoomModificationData::Deserialize(modification([missing](BCommand& c) { c.RemoveParam(missing); }));
    EXPECT_EQ(read.RoomId, ChatRoomId()) << int(missing);
    EXPECT_EQ(read.RoomRevision, 0u);
    EXPECT_EQ(read.Title.get<0>(), 0u);
    EXPECT_FALSE(read.IsMuted);
  }
  EXPECT_THAT(capture.Texts(), IsEmpty());
}

TEST(ChatRoomSyncDataWrite, Params)
{
  const ByteArrayTuple bytes = ChatRoomSyncData::Serialize(ChatRoomSyncData(ChatRoomId(RoomUuid, 0x80000000u), 9));
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 70);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 3, 254));
  EXPECT_EQ(command.GetParamGuid(1).second, RoomUuid);
  EXPECT_THAT(ToBytes(command.GetParam(2)), ElementsAre(0, 0, 0, 0x80));
  EXPECT_EQ(command.GetParamInt(3).second, 9);
}

TEST(ChatRoomLeavingMemberInfo, RoundTripAndInvalidCases)
{
  const LeavingMemberInfo info(ChatRoomId(RoomUuid, 3), ChatEndpoint(4711, ChatEndpointType::SessionCode));
  const ByteArrayTuple bytes = LeavingMemberInfo::Serialize(info);
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 47);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 3, 254));
  const LeavingMemberInfo read = LeavingMemberInfo::Deserialize(bytes);
  EXPECT_EQ(read.RoomId, info.RoomId);
  EXPECT_EQ(read.Endpoint, info.Endpoint);

  for (const Mutation& mutate :
       std::vector<Mutation>{[](BCommand& c) { c.RemoveParam(3); }, [](BCommand& c) { AddEndpoint(c, 3, 4711, 0); },
                             [](BCommand& c) { c.RemoveParam(2); }, [](BCommand& c) { c.AddParamInt(2, 0); },
                             [](BCommand& c) { c.AddParamGuid(1, boost::uuids::uuid()); }})
  {
    BCommand broken = command;
    mutate(broken);
    zeliotest::LogCapture capture;
    const LeavingMemberInfo invalid = LeavingMemberInfo::Deserialize(broken.Serialize());
    EXPECT_EQ(invalid.RoomId, ChatRoomId());
    EXPECT_EQ(invalid.Endpoint, ChatEndpoint());
    EXPECT_THAT(capture.Texts(), ElementsAre(L"LeavingMemberInfo::Deserialize: Invalid LeavingMemberInfo"));
  }
}

TEST(ChatRoomAccountContext, BothValuesRequiredAndNotZero)
{
  struct Case
  {
    std::vector<std::pair<uint8_t, int32_t>> params;
    uint32_t accountId;
    uint32_t sessionId;
  };
  const std::vector<Case> cases = {
      {{{1, 5}, {2, 6}}, 5, 6}, {{{1, -1}, {2, 6}}, 0xFFFFFFFF, 6},
      {{{1, 5}, {2, 0}}, 0, 0}, {{{1, 0}, {2, 6}}, 0, 0},
      {{{1, 5}}, 0, 0},         {{{2, 6}}, 0, 0},
  };
  for (const Case& c : cases)
  {
    BCommand command = Record(25, 67);
    for (const auto& param : c.params)
      command.AddParamInt(param.first, param.second);
    zeliotest::LogCapture capture;
    const AccountContext context = AccountContext::Deserialize(command.Serialize());
    EXPECT_EQ(context.AccountId, c.accountId);
    EXPECT_EQ(context.AccountSessionId, c.sessionId);
    EXPECT_EQ(context.IsValid(), c.accountId != 0);
    if (c.accountId == 0)
    {
      EXPECT_THAT(capture.Texts(), ElementsAre(L"AccountContext::Deserialize: Invalid AccountContext"));
    }
  }
}

} // namespace ChatRoomRecordTests
