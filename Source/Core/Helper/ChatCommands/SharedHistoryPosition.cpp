#include "Core/Helper/ChatCommands/SharedHistoryPosition.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple SharedHistoryPosition::Serialize(const SharedHistoryPosition& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  RecordConvention::AddParamTime(command, 1, record.WrittenAt);
  command.AddParamGuid(2, record.MessageId);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
