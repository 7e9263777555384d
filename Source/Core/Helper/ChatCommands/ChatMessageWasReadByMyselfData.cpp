#include "Core/Helper/ChatCommands/ChatMessageWasReadByMyselfData.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

ChatMessageWasReadByMyselfData::ChatMessageWasReadByMyselfData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ByteArrayTuple ChatMessageWasReadByMyselfData::Serialize(const ChatMessageWasReadByMyselfData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  return command.Serialize();
}

ChatMessageWasReadByMyselfData ChatMessageWasReadByMyselfData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatMessageWasReadByMyselfData>(
      bytes, CommandClass, CommandType, L"ChatMessageWasReadByMyselfData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatMessageWasReadByMyselfData& record) {
        return extractor.TryGetParamGuid(1, record.MessageId) && record.IsValid();
      },
      [](const ChatMessageWasReadByMyselfData&) {
        LogF(300, L"ChatMessageWasReadByMyselfData::Deserialize: Invalid ChatMessageWasReadByMyselfData");
      });
}

} // namespace ChatCommands
} // namespace kxhelper
