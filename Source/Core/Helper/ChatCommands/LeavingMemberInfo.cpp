#include "Core/Helper/ChatCommands/LeavingMemberInfo.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ByteArrayTuple LeavingMemberInfo::Serialize(const LeavingMemberInfo& record)
{
  BCommand command = RecordConvention::NewRecord(CommandClass, CommandType);
  RecordConvention::AddParamRoomId(command, 1, 2, record.RoomId);
  RecordConvention::AddParamEndpoint(command, 3, record.Endpoint);
  return command.Serialize();
}

LeavingMemberInfo LeavingMemberInfo::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<LeavingMemberInfo>(
      bytes, CommandClass, CommandType, L"LeavingMemberInfo::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, LeavingMemberInfo& info) {
        return RecordConvention::TryGetParamEndpoint(extractor, 3, info.Endpoint) &&
               RecordConvention::TryGetParamRoomId(extractor, 1, 2, info.RoomId) && info.IsValid();
      },
      [](const LeavingMemberInfo&) { LogF(300, L"LeavingMemberInfo::Deserialize: Invalid LeavingMemberInfo"); });
}

} // namespace ChatCommands
} // namespace kxhelper
