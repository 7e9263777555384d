#include "Core/Helper/ChatCommands/AckWasRead.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple AckWasRead::Serialize(const AckWasRead& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamGuid(1, record.MessageId);
  RecordConvention::AddParamEndpoint(command, 2, record.Endpoint);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
