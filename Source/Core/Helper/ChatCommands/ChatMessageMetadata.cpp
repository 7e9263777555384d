#include "Core/Helper/ChatCommands/ChatMessageMetadata.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple ChatMessageMetadata::Serialize(const ChatMessageMetadata& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  command.AddParamUINT64(1, record.FileSize);
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
