#include "Core/Helper/ChatCommands/ChatRoomSyncData.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple ChatRoomSyncData::Serialize(const ChatRoomSyncData& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  RecordConvention::AddParamRoomId(command, 1, 2, record.RoomId);
  command.AddParamInt(3, static_cast<int32_t>(record.RoomRevision));
  return command.Serialize();
}

} // namespace ChatCommands
} // namespace kxhelper
