#include "Core/Helper/ChatCommands/ChatHistoryMessageData.h"

#include "Core/Helper/Records/RecordConvention.h"

#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatHistoryCommands
{

ChatHistoryMessageData::ChatHistoryMessageData()
  : RoomUuid(boost::uuids::nil_uuid())
{
}

ByteArrayTuple ChatHistoryMessageData::Serialize(const ChatHistoryMessageData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.RoomUuid);
  command.AddParamByteArray(2, record.Content);
  command.AddParamInt(3, static_cast<int32_t>(record.MessageType));
  if (!record.SenderDisplayName.empty())
    command.AddParamString(4, record.SenderDisplayName);
  return command.Serialize();
}

ChatHistoryMessageData ChatHistoryMessageData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatHistoryMessageData>(
      bytes, CommandClass, CommandType, L"ChatHistoryMessageData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatHistoryMessageData& record) {
        uint32_t type = 0;
        const bool required = extractor.TryGetParamGuid(1, record.RoomUuid) &&
                              extractor.TryGetParam(2, record.Content) && extractor.TryGetParamUInt(3, type);
        record.MessageType = static_cast<ChatCommands::ChatMessageType>(type);
        extractor.TryGetParamString(4, record.SenderDisplayName);
        return required;
      },
      RecordConvention::NoInvalidLine());
}

} // namespace ChatHistoryCommands
} // namespace kxhelper
