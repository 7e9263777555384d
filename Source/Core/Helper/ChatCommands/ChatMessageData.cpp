#include "Core/Helper/ChatCommands/ChatMessageData.h"

#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatMessageData::ChatMessageData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ChatMessageData ChatMessageData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatMessageData>(
      bytes, CommandClass, CommandType, L"ChatMessageData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatMessageData& message) {
        int32_t type = 0;
        const bool required = extractor.TryGetParamGuid(1, message.MessageId) && extractor.TryGetParamInt(2, type) &&
                              RecordConvention::TryGetParamRoomId(extractor, 3, 4, message.RoomId) &&
                              RecordConvention::TryGetParamEndpoint(extractor, 5, message.Sender) &&
                              extractor.TryGetParam(6, message.Content) &&
                              extractor.TryGetParamPTime(7, message.WrittenAt);
        message.MessageType = static_cast<ChatMessageType>(static_cast<uint32_t>(type));
        extractor.TryGetParamPTime(8, message.ReadAt);
        return required && message.IsValid();
      },
      [](const ChatMessageData& message) {
        LogF(300, L"ChatMessageData::Deserialize: Invalid ChatMessageData for message %1%",
             GuidToString(message.MessageId, GuidFormatPlain));
      });
}

bool ChatMessageData::IsValid() const
{
  const uint32_t type = static_cast<uint32_t>(MessageType);
  return !MessageId.is_nil() && type >= 1 && type <= ChatMessageTypeLastValue && RoomId.IsValid() && Sender.IsValid() &&
         Content.get<0>() != 0 && !WrittenAt.is_not_a_date_time();
}

} // namespace ChatCommands
} // namespace kxhelper
