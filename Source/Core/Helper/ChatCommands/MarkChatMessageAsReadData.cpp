#include "Core/Helper/ChatCommands/MarkChatMessageAsReadData.h"

#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatCommands
{

MarkChatMessageAsReadData::MarkChatMessageAsReadData()
  : MessageId(boost::uuids::nil_uuid())
{
}

ByteArrayTuple MarkChatMessageAsReadData::Serialize(const MarkChatMessageAsReadData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  if (!record.ReadAt.is_not_a_date_time())
    RecordConvention::AddParamTime(command, 2, record.ReadAt);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
