#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedData.h"

#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatMessageDeliveryFailedData::ChatMessageDeliveryFailedData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ChatMessageDeliveryFailedData ChatMessageDeliveryFailedData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatMessageDeliveryFailedData>(
      bytes, CommandClass, CommandType, L"ChatMessageDeliveryFailedData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatMessageDeliveryFailedData& failure) {
        boost::uuids::uuid roomUuid = boost::uuids::nil_uuid();
        int32_t version = 0;
        int32_t reason = 0;
        const bool required = extractor.TryGetParamGuid(1, failure.MessageId) &&
                              extractor.TryGetParamGuid(2, roomUuid) && !roomUuid.is_nil() &&
                              extractor.TryGetParamInt(3, version) &&
                              RecordConvention::TryGetParamEndpoint(extractor, 4, failure.Reader) &&
                              RecordConvention::TryGetParamTimeSet(extractor, 5, failure.WrittenAt) &&
                              extractor.TryGetParamInt(6, reason);
        failure.RoomId = ChatRoomId(roomUuid, static_cast<uint32_t>(version));
        failure.Reason = static_cast<ChatMessageDeliveryFailedReason>(reason);
        return required && failure.IsValid();
      },
      [](const ChatMessageDeliveryFailedData& failure) {
        LogF(300, L"ChatMessageDeliveryFailedData::Deserialize: Invalid ChatMessageDeliveryFailedData for message %1%",
             GuidToString(failure.MessageId, GuidFormatPlain));
      });
}

bool ChatMessageDeliveryFailedData::IsValid() const
{
  return !MessageId.is_nil() && RoomId.IsValid() && Reader.IsValid() && !WrittenAt.is_not_a_date_time() &&
         Reason != ChatMessageDeliveryFailedReason::None;
}

} // namespace ChatCommands
} // namespace kxhelper
