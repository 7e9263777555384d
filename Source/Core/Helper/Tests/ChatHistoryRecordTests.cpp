// Records of the chat history provider and of the shared history: entries, markers, the plain
// message data, shared room keys and the paging position.
#include "Core/Helper/ChatCommands/ChatHistoryMessageData.h"
#include "Core/Helper/ChatCommands/DeliveryFailedMarker.h"
#include "Core/Helper/ChatCommands/HistoryEntryData.h"
#include "Core/Helper/ChatCommands/ReadMarker.h"
#include "Core/Helper/ChatCommands/SharedHistoryPosition.h"
#include "Core/Helper/ChatCommands/SharedHistoryRoomKey.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <boost/uuid/nil_generator.hpp>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace ChatHistoryRecordTests
{

using namespace ChatRecordTestHelpers;
using namespace kxhelper::ChatCommands;
using namespace kxhelper::ChatHistoryCommands;
using testing::ElementsAre;
using testing::IsEmpty;

const boost::uuids::uuid MessageUuid = Uuid("11111111-2222-3333-4444-555555555555");
const boost::uuids::uuid RoomUuid = Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");

using Mutation = std::function<void(BCommand&)>;

HistoryEntryData FullEntry()
{
  HistoryEntryData entry;
  entry.MessageId = MessageUuid;
  entry.MessageData = Bytes({0xE1, 0xE2});
  entry.WrittenAt = Time("20240131T235959");
  entry.ReadAt = Time("20240201T000001.250000");
  entry.Sender = ChatEndpoint(4711, ChatEndpointType::Account);
  entry.DeliveryFailedReason = static_cast<ChatMessageDeliveryFailedReason>(3);
  entry.MessageType = ChatMessageType::RegularText;
  return entry;
}

void ExpectSameEntry(const HistoryEntryData& read, const HistoryEntryData& written)
{
  EXPECT_EQ(read.MessageId, written.MessageId);
  EXPECT_EQ(ToBytes(read.MessageData), ToBytes(written.MessageData));
  EXPECT_EQ(read.WrittenAt, written.WrittenAt);
  EXPECT_EQ(read.ReadAt, written.ReadAt);
  EXPECT_EQ(read.Sender, written.Sender);
  EXPECT_EQ(read.DeliveryFailedReason, written.DeliveryFailedReason);
  EXPECT_TRUE(read.MessageType == written.MessageType);
}

TEST(ChatHistoryEntry, RoundTrips)
{
  const HistoryEntryData full = FullEntry();
  const ByteArrayTuple fullBytes = HistoryEntryData::Serialize(full);
  const BCommand fullCommand = BCommand::FromByteArrayStrict(fullBytes);
  EXPECT_EQ(fullCommand.GetCommandType(), 3);
  EXPECT_EQ(fullCommand.GetCommandClass(), 32);
  EXPECT_THAT(ParamIds(fullCommand), ElementsAre(1, 2, 3, 4, 5, 6, 7, 254));
  ExpectSameEntry(HistoryEntryData::Deserialize(fullBytes), full);

  // Unread, delivered, no type: params 4, 6 and 7 are left out.
  HistoryEntryData minimal = full;
  minimal.ReadAt = boost::posix_time::ptime();
  minimal.DeliveryFailedReason = ChatMessageDeliveryFailedReason::None;
  minimal.MessageType = boost::none;
  const ByteArrayTuple minimalBytes = HistoryEntryData::Serialize(minimal);
  EXPECT_THAT(ParamIds(BCommand::FromByteArrayStrict(minimalBytes)), ElementsAre(1, 2, 3, 5, 254));
  ExpectSameEntry(HistoryEntryData::Deserialize(minimalBytes), minimal);
}

TEST(ChatHistoryEntry, CasesOfValidityAndTheInvalidLine)
{
  const std::wstring linePrefix =
      L"HistoryEntryData::Deserialize: Invalid HistoryEntryData: message id 11111111-2222-3333-4444-555555555555, "
      L"written at 2024-Jan-31 23:59:59, sender endpoint [Type=Account, Id=4711], length of messagedata 2, "
      L"messageType ";
  struct Case
  {
    const char* name;
    Mutation mutate;
    bool valid;
    std::wstring line;
  };
  const std::vector<Case> cases = {
      {"no message data", [](BCommand& c) { c.RemoveParam(2); }, true, L""},
      {"type 5", [](BCommand& c) { c.AddParamInt(7, 5); }, true, L""},
      {"type 0", [](BCommand& c) { c.AddParamInt(7, 0); }, false, linePrefix + L"0"},
      {"type 6", [](BCommand& c) { c.AddParamInt(7, 6); }, false, linePrefix + L"6"},
      {"type of 2 bytes",
       [](BCommand& c) {
         c.AddParamByteArray(7, Bytes({1, 0}));
       },
       false, linePrefix + L"not set"},
      {"reason of 2 bytes",
       [](BCommand& c) {
         c.AddParamByteArray(6, Bytes({1, 0}));
       },
       false, linePrefix + L"1"},
      {"sender of type 0", [](BCommand& c) { AddEndpoint(c, 5, 4711, 0); }, false,
       L"HistoryEntryData::Deserialize: Invalid HistoryEntryData: message id 11111111-2222-3333-4444-555555555555, "
       L"written at 2024-Jan-31 23:59:59, sender endpoint [Type=Undefined !!!, Id=0], length of messagedata 2, "
       L"messageType 1"},
      {"no written-at",
       [](BCommand& c) {
         c.RemoveParam(3);
         c.RemoveParam(7);
       },
       false,
       L"HistoryEntryData::Deserialize: Invalid HistoryEntryData: message id 11111111-2222-3333-4444-555555555555, "
       L"written at not-a-date-time, sender endpoint [Type=Undefined !!!, Id=0], length of messagedata 2, "
       L"messageType not set"},
  };
  for (const Case& c : cases)
  {
    BCommand command = BCommand::FromByteArrayStrict(HistoryEntryData::Serialize(FullEntry()));
    c.mutate(command);
    zeliotest::LogCapture capture;
    const HistoryEntryData read = HistoryEntryData::Deserialize(command.Serialize());
    EXPECT_EQ(!read.MessageId.is_nil(), c.valid) << c.name;
    if (c.valid)
      EXPECT_THAT(capture.Texts(), IsEmpty()) << c.name;
    else
    {
      EXPECT_THAT(capture.Texts(), ElementsAre(c.line)) << c.name;
      ExpectSameEntry(read, HistoryEntryData());
    }
  }

  // A read-at text that does not parse: the time reader logs its own line first.
  BCommand badReadAt = BCommand::FromByteArrayStrict(HistoryEntryData::Serialize(FullEntry()));
  AddTime(badReadAt, 4, "soon");
  zeliotest::LogCapture capture;
  EXPECT_TRUE(HistoryEntryData::Deserialize(badReadAt.Serialize()).MessageId.is_nil());
  ASSERT_EQ(capture.Texts().size(), 2u);
  EXPECT_EQ(capture.Texts()[1], linePrefix + L"1");
}

TEST(ChatHistoryMarkers, ReadAndDeliveryFailedMarkers)
{
  ReadMarker read;
  EXPECT_TRUE(read.MessageId.is_nil() && read.RoomUuid.is_nil());
  EXPECT_TRUE(read.MessageTime.is_not_a_date_time() && read.ReadAt.is_not_a_date_time());
  read.MessageId = MessageUuid;
  read.RoomUuid = RoomUuid;
  read.MessageTime = Time("20240131T235959");
  const BCommand unread = BCommand::FromByteArrayStrict(ReadMarker::Serialize(read));
  EXPECT_EQ(unread.GetCommandType(), 11);
  EXPECT_EQ(unread.GetCommandClass(), 32);
  EXPECT_THAT(ParamIds(unread), ElementsAre(1, 2, 3, 254));
  EXPECT_EQ(unread.GetParamGuid(1).second, MessageUuid);
  EXPECT_EQ(unread.GetParamGuid(2).second, RoomUuid);
  EXPECT_EQ(unread.GetParamUTF8(3).second, "20240131T235959");
  read.ReadAt = Time("20240201T000001");
  const BCommand withReadAt = BCommand::FromByteArrayStrict(ReadMarker::Serialize(read));
  EXPECT_THAT(ParamIds(withReadAt), ElementsAre(1, 2, 3, 4, 254));
  EXPECT_EQ(withReadAt.GetParamUTF8(4).second, "20240201T000001");

  DeliveryFailedMarker failed;
  EXPECT_EQ(failed.Reason, ChatMessageDeliveryFailedReason::None);
  EXPECT_TRUE(failed.MessageTime.is_not_a_date_time());
  failed.MessageId = MessageUuid;
  failed.RoomUuid = RoomUuid;
  failed.MessageTime = Time("20240131T235959");
  failed.Reason = static_cast<ChatMessageDeliveryFailedReason>(4);
  const BCommand failedCommand = BCommand::FromByteArrayStrict(DeliveryFailedMarker::Serialize(failed));
  EXPECT_EQ(failedCommand.GetCommandType(), 17);
  EXPECT_THAT(ParamIds(failedCommand), ElementsAre(1, 2, 3, 4, 254));
  EXPECT_EQ(failedCommand.GetParamGuid(1).second, MessageUuid);
  EXPECT_EQ(failedCommand.GetParamGuid(2).second, RoomUuid);
  EXPECT_EQ(failedCommand.GetParamUTF8(3).second, "20240131T235959");
  EXPECT_EQ(failedCommand.GetParamInt(4).second, 4);
}

TEST(ChatHistoryMessage, RoundTripAndCases)
{
  ChatHistoryMessageData message;
  message.RoomUuid = RoomUuid;
  message.Content = Bytes({0x41, 0, 0, 0});
  message.MessageType = ChatMessageType::File;
  message.SenderDisplayName = L"Zo\u00eb";
  const ByteArrayTuple bytes = ChatHistoryMessageData::Serialize(message);
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 15);
  EXPECT_EQ(command.GetCommandClass(), 25);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 3, 4, 254));
  ChatHistoryMessageData read = ChatHistoryMessageData::Deserialize(bytes);
  EXPECT_EQ(read.RoomUuid, RoomUuid);
  EXPECT_EQ(ToBytes(read.Content), ToBytes(message.Content));
  EXPECT_EQ(read.MessageType, ChatMessageType::File);
  EXPECT_EQ(read.SenderDisplayName, L"Zo\u00eb");

  message.SenderDisplayName.clear();
  const ByteArrayTuple noName = ChatHistoryMessageData::Serialize(message);
  EXPECT_THAT(ParamIds(BCommand::FromByteArrayStrict(noName)), ElementsAre(1, 2, 3, 254));
  read = ChatHistoryMessageData::Deserialize(noName);
  EXPECT_EQ(read.RoomUuid, RoomUuid);
  EXPECT_TRUE(read.SenderDisplayName.empty());

  // A failing rule gives the empty record without a log line.
  zeliotest::LogCapture capture;
  for (const Mutation& mutate : std::vector<Mutation>{
           [](BCommand& c) { c.RemoveParam(1); }, [](BCommand& c) { c.AddParamEmpty(2); },
           [](BCommand& c) { c.AddParamByteArray(3, Bytes({5})); }, [](BCommand& c) { c.SetCommandClass(32); }})
  {
    BCommand broken = command;
    mutate(broken);
    const ChatHistoryMessageData empty = ChatHistoryMessageData::Deserialize(broken.Serialize());
    EXPECT_TRUE(empty.RoomUuid.is_nil());
    EXPECT_EQ(empty.Content.get<0>(), 0u);
    EXPECT_EQ(empty.MessageType, ChatMessageType::Undefined);
    EXPECT_TRUE(empty.SenderDisplayName.empty());
  }
  EXPECT_THAT(capture.Texts(), IsEmpty());
}

TEST(ChatHistorySharedRoomKey, KeyNumberIsComparedUnsigned)
{
  struct Case
  {
    const char* name;
    Mutation mutate;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"key number 2", [](BCommand&) {}, true},
      {"key number -1", [](BCommand& c) { c.AddParamInt(4, -1); }, true},
      {"key number 1", [](BCommand& c) { c.AddParamInt(4, 1); }, false},
      {"key number 0", [](BCommand& c) { c.AddParamInt(4, 0); }, false},
      {"empty key data", [](BCommand& c) { c.AddParamEmpty(3); }, false},
      {"version 0", [](BCommand& c) { c.AddParamInt(2, 0); }, false},
      {"nil room", [](BCommand& c) { c.AddParamGuid(1, boost::uuids::nil_uuid()); }, false},
      {"no key number", [](BCommand& c) { c.RemoveParam(4); }, false},
  };
  for (const Case& c : cases)
  {
    BCommand command = Record(25, 89);
    command.AddParamGuid(1, RoomUuid);
    command.AddParamInt(2, 3);
    command.AddParamByteArray(3, Bytes({7, 7, 7}));
    command.AddParamInt(4, 2);
    c.mutate(command);
    zeliotest::LogCapture capture;
    const SharedHistoryRoomKey key = SharedHistoryRoomKey::Deserialize(command.Serialize());
    EXPECT_EQ(key.IsValid(), c.valid) << c.name;
    if (c.valid)
    {
      EXPECT_EQ(key.RoomId, ChatRoomId(RoomUuid, 3));
      EXPECT_THAT(ToBytes(key.KeyData), ElementsAre(7, 7, 7));
      EXPECT_THAT(capture.Texts(), IsEmpty());
    }
    else
    {
      EXPECT_EQ(key.RoomId, ChatRoomId()) << c.name;
      EXPECT_EQ(key.KeyData.get<0>(), 0u) << c.name;
      EXPECT_EQ(key.KeyNumber, 0u) << c.name;
      EXPECT_THAT(capture.Texts(), ElementsAre(L"SharedHistoryRoomKey::Deserialize: Invalid SharedHistoryRoomKey"))
          << c.name;
    }
  }
}

TEST(ChatHistorySharedPosition, Params)
{
  const BCommand command = BCommand::FromByteArrayStrict(
      SharedHistoryPosition::Serialize(SharedHistoryPosition(Time("20240131T235959"), MessageUuid)));
  EXPECT_EQ(command.GetCommandType(), 86);
  EXPECT_EQ(command.GetCommandClass(), 25);
  EXPECT_THAT(ParamIds(command), ElementsAre(1, 2, 254));
  EXPECT_EQ(command.GetParamUTF8(1).second, "20240131T235959");
  EXPECT_EQ(command.GetParamGuid(2).second, MessageUuid);
}

} // namespace ChatHistoryRecordTests
