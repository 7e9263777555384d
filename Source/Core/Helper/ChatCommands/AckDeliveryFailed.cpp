#include "Core/Helper/ChatCommands/AckDeliveryFailed.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple AckDeliveryFailed::Serialize(const AckDeliveryFailed& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  RecordConvention::AddParamEndpoint(command, 2, record.Endpoint);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
