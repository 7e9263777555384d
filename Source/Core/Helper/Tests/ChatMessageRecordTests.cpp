// Message records of the chat provider: messages, read markers, delivery failures, own read
// markers, acknowledgements and the parts of a file message.
#include "Core/Helper/ChatCommands/AckDeliveryFailed.h"
#include "Core/Helper/ChatCommands/AckWasRead.h"
#include "Core/Helper/ChatCommands/ChatFileMessageContentData.h"
#include "Core/Helper/ChatCommands/ChatFileMetadata.h"
#include "Core/Helper/ChatCommands/ChatMessageData.h"
#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedData.h"
#include "Core/Helper/ChatCommands/ChatMessageMetadata.h"
#include "Core/Helper/ChatCommands/ChatMessageWasReadByMyselfData.h"
#include "Core/Helper/ChatCommands/ChatMessageWasReadData.h"
#include "Core/Helper/ChatCommands/ChatMessagesWereReadByMyselfData.h"
#include "Core/Helper/ChatCommands/MarkChatMessageAsReadData.h"
#include "Core/Helper/Tests/ChatRecordTestHelpers.h"
#include "TestSupport/LogCapture.h"

#include <boost/uuid/nil_generator.hpp>

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ChatMessageRecordTests
{

using namespace ChatRecordTestHelpers;
using namespace kxhelper::ChatCommands;
using testing::ElementsAre;
using testing::IsEmpty;

const boost::uuids::uuid MessageUuid = Uuid("11111111-2222-3333-4444-555555555555");
const boost::uuids::uuid RoomUuid = Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
const std::wstring MessageText = L"11111111-2222-3333-4444-555555555555";

using Mutation = std::function<void(BCommand&)>;

struct Case
{
  const char* name;
  Mutation mutate;
  bool valid;
};

// Runs each case on a fresh valid command and checks validity, the default and the log line.
template <typename Record>
void RunCases(const std::function<BCommand()>& valid, const std::vector<Case>& cases,
              const std::function<bool(const Record&)>& isDefault, const std::wstring& invalidLine)
{
  for (const Case& c : cases)
  {
    BCommand command = valid();
    c.mutate(command);
    zeliotest::LogCapture capture;
    const Record record = Record::Deserialize(command.Serialize());
    EXPECT_EQ(record.IsValid(), c.valid) << c.name;
    if (c.valid)
      EXPECT_THAT(capture.Texts(), IsEmpty()) << c.name;
    else
    {
      EXPECT_TRUE(isDefault(record)) << c.name;
      EXPECT_TRUE(capture.ContainsSubstring(invalidLine)) << c.name;
    }
  }
}

BCommand ValidMessage()
{
  BCommand message = Record(25, 23);
  message.AddParamGuid(1, MessageUuid);
  message.AddParamInt(2, 5);
  message.AddParamGuid(3, RoomUuid);
  message.AddParamInt(4, 3);
  AddEndpoint(message, 5, 4711, 2);
  message.AddParamByteArray(6, Bytes({0xC0, 0x01}));
  AddTime(message, 7, "20240131T235959");
  AddTime(message, 8, "20240201T000001");
  return message;
}

TEST(ChatMessageDataRead, AllFields)
{
  const ChatMessageData message = ChatMessageData::Deserialize(ValidMessage().Serialize());
  ASSERT_TRUE(message.IsValid());
  EXPECT_EQ(message.MessageId, MessageUuid);
  EXPECT_EQ(message.MessageType, ChatMessageType::File);
  EXPECT_EQ(message.RoomId, ChatRoomId(RoomUuid, 3));
  EXPECT_EQ(message.Sender, ChatEndpoint(4711, ChatEndpointType::Machine));
  EXPECT_THAT(ToBytes(message.Content), ElementsAre(0xC0, 0x01));
  EXPECT_EQ(message.WrittenAt, Time("20240131T235959"));
  EXPECT_EQ(message.ReadAt, Time("20240201T000001"));
}

TEST(ChatMessageDataRead, CasesOfValidity)
{
  const std::vector<Case> cases = {
      {"no read-at time", [](BCommand& c) { c.RemoveParam(8); }, true},
      {"type 1", [](BCommand& c) { c.AddParamInt(2, 1); }, true},
      {"type 6", [](BCommand& c) { c.AddParamInt(2, 6); }, false},
      {"type 0", [](BCommand& c) { c.AddParamInt(2, 0); }, false},
      {"empty content", [](BCommand& c) { c.AddParamEmpty(6); }, false},
      {"nil room", [](BCommand& c) { c.AddParamGuid(3, boost::uuids::nil_uuid()); }, false},
      {"version 0", [](BCommand& c) { c.AddParamInt(4, 0); }, false},
      {"sender of type 0", [](BCommand& c) { AddEndpoint(c, 5, 4711, 0); }, false},
      {"written-at not a time", [](BCommand& c) { AddTime(c, 7, "yesterday"); }, false},
      {"written-at missing", [](BCommand& c) { c.RemoveParam(7); }, false},
  };
  RunCases<ChatMessageData>(
      &ValidMessage, cases,
      [](const ChatMessageData& m) {
        return m.MessageId.is_nil() && m.MessageType == ChatMessageType::Undefined && m.RoomId == ChatRoomId() &&
               m.Sender == ChatEndpoint() && m.Content.get<0>() == 0 && m.WrittenAt.is_not_a_date_time() &&
               m.ReadAt.is_not_a_date_time();
      },
      L"ChatMessageData::Deserialize: Invalid ChatMessageData for message " + MessageText);

  // The message id read so far goes into the line: none when it is missing or the command is
  // another record.
  BCommand noId = ValidMessage();
  noId.RemoveParam(1);
  BCommand otherType = BCommand::MergeParams(Record(25, 24), ValidMessage(), {1, 2, 3, 4, 5, 6, 7, 8});
  for (const BCommand* command : {&noId, &otherType})
  {
    zeliotest::LogCapture capture;
    EXPECT_FALSE(ChatMessageData::Deserialize(command->Serialize()).IsValid());
    EXPECT_THAT(capture.Texts(), ElementsAre(L"ChatMessageData::Deserialize: Invalid ChatMessageData for message "
                                             L"00000000-0000-0000-0000-000000000000"));
  }
}

BCommand ValidWasRead()
{
  BCommand marker = Record(25, 25);
  marker.AddParamGuid(1, MessageUuid);
  marker.AddParamGuid(2, RoomUuid);
  marker.AddParamInt(3, 3);
  AddTime(marker, 4, "20240201T000001");
  AddTime(marker, 5, "20240131T235959");
  AddEndpoint(marker, 6, 12345678, 3);
  return marker;
}

TEST(ChatMessageWasReadDataRead, FieldsAndCases)
{
  const ChatMessageWasReadData marker = ChatMessageWasReadData::Deserialize(ValidWasRead().Serialize());
  ASSERT_TRUE(marker.IsValid());
  EXPECT_EQ(marker.MessageId, MessageUuid);
  EXPECT_EQ(marker.RoomId, ChatRoomId(RoomUuid, 3));
  EXPECT_EQ(marker.Reader, ChatEndpoint(12345678, ChatEndpointType::SessionCode));
  EXPECT_EQ(marker.ReadAt, Time("20240201T000001"));
  EXPECT_EQ(marker.WrittenAt, Time("20240131T235959"));

  const std::vector<Case> cases = {
      {"nil room uuid", [](BCommand& c) { c.AddParamGuid(2, boost::uuids::nil_uuid()); }, false},
      {"version 0", [](BCommand& c) { c.AddParamInt(3, 0); }, false},
      {"no reader", [](BCommand& c) { c.RemoveParam(6); }, false},
      {"read-at not-a-date-time", [](BCommand& c) { AddTime(c, 4, "not-a-date-time"); }, false},
      {"message time missing", [](BCommand& c) { c.RemoveParam(5); }, false},
      {"nil message id", [](BCommand& c) { c.AddParamGuid(1, boost::uuids::nil_uuid()); }, false},
  };
  RunCases<ChatMessageWasReadData>(
      &ValidWasRead, cases,
      [](const ChatMessageWasReadData& m) {
        return m.RoomId == ChatRoomId() && m.Reader == ChatEndpoint() && m.ReadAt.is_not_a_date_time() &&
               m.WrittenAt.is_not_a_date_time() && m.MessageId.is_nil();
      },
      L"ChatMessageWasReadData::Deserialize: Invalid ChatMessageWasReadData for message ");
}

BCommand ValidDeliveryFailed()
{
  BCommand failure = Record(25, 62);
  failure.AddParamGuid(1, MessageUuid);
  failure.AddParamGuid(2, RoomUuid);
  failure.AddParamInt(3, 3);
  AddEndpoint(failure, 4, 77, 1);
  AddTime(failure, 5, "20240131T235959");
  failure.AddParamInt(6, 2);
  return failure;
}

TEST(ChatMessageDeliveryFailedDataRead, FieldsAndCases)
{
  const ChatMessageDeliveryFailedData failure =
      ChatMessageDeliveryFailedData::Deserialize(ValidDeliveryFailed().Serialize());
  ASSERT_TRUE(failure.IsValid());
  EXPECT_EQ(failure.MessageId, MessageUuid);
  EXPECT_EQ(failure.RoomId, ChatRoomId(RoomUuid, 3));
  EXPECT_EQ(failure.Reader, ChatEndpoint(77, ChatEndpointType::Account));
  EXPECT_EQ(failure.WrittenAt, Time("20240131T235959"));
  EXPECT_EQ(static_cast<int32_t>(failure.Reason), 2);

  const std::vector<Case> cases = {
      {"negative reason", [](BCommand& c) { c.AddParamInt(6, -1); }, true},
      {"reason 0", [](BCommand& c) { c.AddParamInt(6, 0); }, false},
      {"no reason", [](BCommand& c) { c.RemoveParam(6); }, false},
      {"nil room uuid", [](BCommand& c) { c.AddParamGuid(2, boost::uuids::nil_uuid()); }, false},
      {"time not set", [](BCommand& c) { AddTime(c, 5, "not-a-date-time"); }, false},
      {"reader of 4 bytes", [](BCommand& c) { c.AddParamUInt(4, 77); }, false},
  };
  RunCases<ChatMessageDeliveryFailedData>(
      &ValidDeliveryFailed, cases,
      [](const ChatMessageDeliveryFailedData& m) {
        return m.MessageId.is_nil() && m.RoomId == ChatRoomId() && m.Reader == ChatEndpoint() &&
               m.WrittenAt.is_not_a_date_time() && m.Reason == ChatMessageDeliveryFailedReason::None;
      },
      L"ChatMessageDeliveryFailedData::Deserialize: Invalid ChatMessageDeliveryFailedData for message " + MessageText);
}

TEST(ChatMessageReadByMyself, SingleIdRoundTripAndInvalid)
{
  const ByteArrayTuple bytes = ChatMessageWasReadByMyselfData::Serialize(ChatMessageWasReadByMyselfData(MessageUuid));
  EXPECT_THAT(ParamIds(BCommand::FromByteArrayStrict(bytes)), ElementsAre(1, 254));
  EXPECT_EQ(ChatMessageWasReadByMyselfData::Deserialize(bytes).MessageId, MessageUuid);

  for (const ByteArrayTuple& invalid : {ChatMessageWasReadByMyselfData::Serialize(ChatMessageWasReadByMyselfData()),
                                        Record(25, 52).Serialize(), Record(25, 53).Serialize()})
  {
    zeliotest::LogCapture capture;
    EXPECT_TRUE(ChatMessageWasReadByMyselfData::Deserialize(invalid).MessageId.is_nil());
    EXPECT_THAT(capture.Texts(),
                ElementsAre(L"ChatMessageWasReadByMyselfData::Deserialize: Invalid ChatMessageWasReadByMyselfData"));
  }
}

TEST(ChatMessageReadByMyself, ListRoundTripInUuidOrder)
{
  const auto low = Uuid("00000000-0000-0000-0000-000000000001");
  const auto high = Uuid("ff000000-0000-0000-0000-000000000000");
  const ChatMessagesWereReadByMyselfData record({high, MessageUuid, low}, Time("20240131T235959"));
  const ByteArrayTuple bytes = ChatMessagesWereReadByMyselfData::Serialize(record);
  const BCommand command = BCommand::FromByteArrayStrict(bytes);
  EXPECT_EQ(command.GetCommandType(), 53);
  EXPECT_EQ(command.GetParamUTF8(2).second, "20240131T235959");

  const ChatMessagesWereReadByMyselfData read = ChatMessagesWereReadByMyselfData::Deserialize(bytes);
  ASSERT_TRUE(read.IsValid());
  EXPECT_THAT(read.MessageIds, ElementsAre(low, MessageUuid, high));
  EXPECT_EQ(read.ReadAt, Time("20240131T235959"));
}

TEST(ChatMessageReadByMyself, ListCases)
{
  const std::wstring invalidLine =
      L"ChatMessagesWereReadByMyselfData::Deserialize: Invalid ChatMessagesWereReadByMyselfData";

  // Written from an empty set: no param 1, reads back as invalid.
  const ByteArrayTuple empty = ChatMessagesWereReadByMyselfData::Serialize(
      ChatMessagesWereReadByMyselfData(std::set<boost::uuids::uuid>(), Time("20240131T235959")));
  EXPECT_THAT(ParamIds(BCommand::FromByteArrayStrict(empty)), ElementsAre(2, 254));
  {
    zeliotest::LogCapture capture;
    const ChatMessagesWereReadByMyselfData read = ChatMessagesWereReadByMyselfData::Deserialize(empty);
    EXPECT_FALSE(read.IsValid());
    EXPECT_TRUE(read.ReadAt.is_not_a_date_time());
    EXPECT_THAT(capture.Texts(), ElementsAre(invalidLine));
  }

  // An element that is not a type-52 record reads as the nil id and stays in the list.
  BCommand mixed = Record(25, 53);
  BCommand wrongElement = Record(25, 25);
  wrongElement.AddParamGuid(1, MessageUuid);
  mixed.AddParamByteArray(1,
                          List({ChatMessageWasReadByMyselfData::Serialize(ChatMessageWasReadByMyselfData(MessageUuid)),
                                wrongElement.Serialize()}));
  AddTime(mixed, 2, "20240131T235959");
  {
    zeliotest::LogCapture capture;
    const ChatMessagesWereReadByMyselfData read = ChatMessagesWereReadByMyselfData::Deserialize(mixed.Serialize());
    EXPECT_TRUE(read.IsValid());
    EXPECT_THAT(read.MessageIds, ElementsAre(MessageUuid, boost::uuids::nil_uuid()));
  }

  // No time: invalid.
  BCommand noTime = mixed;
  noTime.RemoveParam(2);
  zeliotest::LogCapture capture;
  const ChatMessagesWereReadByMyselfData read = ChatMessagesWereReadByMyselfData::Deserialize(noTime.Serialize());
  EXPECT_TRUE(read.MessageIds.empty());
  EXPECT_TRUE(capture.Contains(invalidLine));
}

TEST(ChatMessageWrittenRecords, MarkAsReadAndAcks)
{
  const BCommand withTime = BCommand::FromByteArrayStrict(
      MarkChatMessageAsReadData::Serialize(MarkChatMessageAsReadData(MessageUuid, Time("20240131T235959"))));
  EXPECT_EQ(withTime.GetCommandType(), 24);
  EXPECT_THAT(ParamIds(withTime), ElementsAre(1, 2, 254));
  EXPECT_EQ(withTime.GetParamUTF8(2).second, "20240131T235959");
  const BCommand withoutTime = BCommand::FromByteArrayStrict(
      MarkChatMessageAsReadData::Serialize(MarkChatMessageAsReadData(MessageUuid, boost::posix_time::ptime())));
  EXPECT_THAT(ParamIds(withoutTime), ElementsAre(1, 254));
  EXPECT_EQ(withoutTime.GetParamGuid(1).second, MessageUuid);

  const ChatEndpoint endpoint(4711, ChatEndpointType::Account);
  const BCommand wasRead = BCommand::FromByteArrayStrict(AckWasRead::Serialize(AckWasRead(MessageUuid, endpoint)));
  const BCommand failed =
      BCommand::FromByteArrayStrict(AckDeliveryFailed::Serialize(AckDeliveryFailed(MessageUuid, endpoint)));
  EXPECT_EQ(wasRead.GetCommandType(), 64);
  EXPECT_EQ(failed.GetCommandType(), 65);
  for (const BCommand* ack : {&wasRead, &failed})
  {
    EXPECT_EQ(ack->GetCommandClass(), 25);
    EXPECT_THAT(ParamIds(*ack), ElementsAre(1, 2, 254));
    EXPECT_EQ(ack->GetParamGuid(1).second, MessageUuid);
    EXPECT_THAT(ToBytes(ack->GetParam(2)), ElementsAre(0x67, 0x12, 0, 0, 0, 0, 0, 0x01));
  }
}

TEST(ChatMessageWrittenRecords, FileMessageParts)
{
  const ChatFileMetadata file(Uuid("aaaaaaaa-0000-0000-0000-000000000001"), "blob-file", Bytes({1, 2, 3}), 1000);
  const BCommand fileCommand = BCommand::FromByteArrayStrict(ChatFileMetadata::Serialize(file));
  EXPECT_EQ(fileCommand.GetCommandType(), 81);
  EXPECT_THAT(ParamIds(fileCommand), ElementsAre(1, 2, 3, 4, 254));
  EXPECT_EQ(fileCommand.GetParamGuid(1).second, file.BlobId);
  EXPECT_EQ(fileCommand.GetParamUTF8(2).second, "blob-file");
  EXPECT_THAT(ToBytes(fileCommand.GetParam(3)), ElementsAre(1, 2, 3));
  EXPECT_EQ(fileCommand.GetParamUINT64(4), std::make_pair(uint64_t(8), uint64_t(1000)));

  ChatFileMessageContentData content;
  content.FileMetadata = file;
  content.FileName = "report.pdf";
  content.FileKey = Bytes({9, 9});
  content.FileSize = 0x100000000ull;
  const BCommand withoutThumbnail = BCommand::FromByteArrayStrict(ChatFileMessageContentData::Serialize(content));
  EXPECT_EQ(withoutThumbnail.GetCommandType(), 82);
  EXPECT_THAT(ParamIds(withoutThumbnail), ElementsAre(1, 3, 4, 5, 254));
  EXPECT_EQ(ToBytes(withoutThumbnail.GetParam(1)), ToBytes(ChatFileMetadata::Serialize(file)));
  EXPECT_EQ(withoutThumbnail.GetParamUTF8(3).second, "report.pdf");
  EXPECT_EQ(withoutThumbnail.GetParamUINT64(5).second, 0x100000000ull);

  content.ThumbnailMetadata =
      ChatFileMetadata(Uuid("aaaaaaaa-0000-0000-0000-000000000002"), "blob-thumb", Bytes({4}), 10);
  const BCommand withThumbnail = BCommand::FromByteArrayStrict(ChatFileMessageContentData::Serialize(content));
  EXPECT_THAT(ParamIds(withThumbnail), ElementsAre(1, 2, 3, 4, 5, 254));
  EXPECT_EQ(ToBytes(withThumbnail.GetParam(2)), ToBytes(ChatFileMetadata::Serialize(*content.ThumbnailMetadata)));

  const BCommand metadata = BCommand::FromByteArrayStrict(ChatMessageMetadata::Serialize(ChatMessageMetadata(77)));
  EXPECT_EQ(metadata.GetCommandType(), 83);
  EXPECT_THAT(ParamIds(metadata), ElementsAre(1, 254));
  EXPECT_EQ(metadata.GetParamUINT64(1).second, 77u);
}

} // namespace ChatMessageRecordTests
