#include "Core/Helper/ChatCommands/ReadMarker.h"

#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatHistoryCommands
{

ReadMarker::ReadMarker()
  : MessageId(boost::uuids::nil_uuid())
  , RoomUuid(boost::uuids::nil_uuid())
{
}

ByteArrayTuple ReadMarker::Serialize(const ReadMarker& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  command.AddParamGuid(2, record.RoomUuid);
  RecordConvention::AddParamTime(command, 3, record.MessageTime);
  if (!record.ReadAt.is_not_a_date_time())
    RecordConvention::AddParamTime(command, 4, record.ReadAt);
  return command.Serialize();
}

} // namespace ChatHistoryCommands
} // namespace kxhelper
