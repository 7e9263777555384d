#include "Core/Helper/ChatCommands/ChatMessageWasReadData.h"

#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatMessageWasReadData::ChatMessageWasReadData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ChatMessageWasReadData ChatMessageWasReadData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatMessageWasReadData>(
      bytes, CommandClass, CommandType, L"ChatMessageWasReadData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatMessageWasReadData& marker) {
        boost::uuids::uuid roomUuid = boost::uuids::nil_uuid();
        int32_t version = 0;
        const bool required = extractor.TryGetParamGuid(1, marker.MessageId) &&
                              extractor.TryGetParamGuid(2, roomUuid) && !roomUuid.is_nil() &&
                              extractor.TryGetParamInt(3, version) &&
                              RecordConvention::TryGetParamEndpoint(extractor, 6, marker.Reader) &&
                              RecordConvention::TryGetParamTimeSet(extractor, 4, marker.ReadAt) &&
                              RecordConvention::TryGetParamTimeSet(extractor, 5, marker.WrittenAt);
        marker.RoomId = ChatRoomId(roomUuid, static_cast<uint32_t>(version));
        return required && marker.IsValid();
      },
      [](const ChatMessageWasReadData& marker) {
        LogF(300, L"ChatMessageWasReadData::Deserialize: Invalid ChatMessageWasReadData for message %1%",
             GuidToString(marker.MessageId, GuidFormatPlain));
      });
}

bool ChatMessageWasReadData::IsValid() const
{
  return !MessageId.is_nil() && RoomId.IsValid() && Reader.IsValid() && !ReadAt.is_not_a_date_time() &&
         !WrittenAt.is_not_a_date_time();
}

} // namespace ChatCommands
} // namespace kxhelper
