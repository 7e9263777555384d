#include "Core/Helper/ChatCommands/ChatMessagesWereReadByMyselfData.h"

#include "Core/Helper/ChatCommands/ChatMessageWasReadByMyselfData.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatMessagesWereReadByMyselfData::ChatMessagesWereReadByMyselfData(const std::set<boost::uuids::uuid>& messageIds,
                                                                   const boost::posix_time::ptime& readAt)
  : MessageIds(messageIds.begin(), messageIds.end())
  , ReadAt(readAt)
{
}

ByteArrayTuple ChatMessagesWereReadByMyselfData::Serialize(const ChatMessagesWereReadByMyselfData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamVector(1, record.MessageIds, [](const boost::uuids::uuid& messageId) {
    return ChatMessageWasReadByMyselfData::Serialize(ChatMessageWasReadByMyselfData(messageId));
  });
  RecordConvention::AddParamTime(command, 2, record.ReadAt);
  return command.Serialize();
}

ChatMessagesWereReadByMyselfData ChatMessagesWereReadByMyselfData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatMessagesWereReadByMyselfData>(
      bytes, CommandClass, CommandType, L"ChatMessagesWereReadByMyselfData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatMessagesWereReadByMyselfData& record) {
        const auto readElement = [](const ByteArrayTuple& element) {
          return ChatMessageWasReadByMyselfData::Deserialize(element).MessageId;
        };
        extractor.TryGetParamVector(1, readElement, record.MessageIds);
        extractor.TryGetParamPTime(2, record.ReadAt);
        return record.IsValid();
      },
      [](const ChatMessagesWereReadByMyselfData&) {
        LogF(300, L"ChatMessagesWereReadByMyselfData::Deserialize: Invalid ChatMessagesWereReadByMyselfData");
      });
}

bool ChatMessagesWereReadByMyselfData::IsValid() const
{
  return !MessageIds.empty() && !ReadAt.is_not_a_date_time();
}

} // namespace ChatCommands
} // namespace kxhelper
