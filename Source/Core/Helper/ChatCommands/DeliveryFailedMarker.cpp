#include "Core/Helper/ChatCommands/DeliveryFailedMarker.h"

#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/nil_generator.hpp>

namespace kxhelper
{
namespace ChatHistoryCommands
{

DeliveryFailedMarker::DeliveryFailedMarker()
  : MessageId(boost::uuids::nil_uuid())
  , RoomUuid(boost::uuids::nil_uuid())
{
}

ByteArrayTuple DeliveryFailedMarker::Serialize(const DeliveryFailedMarker& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  command.AddParamGuid(2, record.RoomUuid);
  RecordConvention::AddParamTime(command, 3, record.MessageTime);
  command.AddParamInt(4, static_cast<int32_t>(record.Reason));
  return command.Serialize();
}

} // namespace ChatHistoryCommands
} // namespace kxhelper
