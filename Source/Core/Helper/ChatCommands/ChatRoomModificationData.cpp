#include "Core/Helper/ChatCommands/ChatRoomModificationData.h"

#include "Core/Helper/Records/RecordConvention.h"

namespace kxhelper
{
namespace ChatCommands
{

ChatRoomModificationData ChatRoomModificationData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatRoomModificationData>(
      bytes, CommandClass, CommandType, L"ChatRoomModificationData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatRoomModificationData& modification) {
        int32_t revision = 0;
        uint8_t state = 0;
        const bool required = RecordConvention::TryGetParamRoomId(extractor, 1, 2, modification.RoomId) &&
                              extractor.TryGetParamInt(3, revision) && extractor.TryGetParamByte(4, state);
        modification.RoomRevision = static_cast<uint32_t>(revision);
        modification.RoomState = static_cast<ChatRoomState>(state);
        extractor.TryGetParamBool(7, modification.IsMuted);
        extractor.TryGetParam(5, modification.Title);
        extractor.TryGetParam(6, modification.LeavingMemberInfoData);
        return required;
      },
      RecordConvention::NoInvalidLine());
}

bool ChatRoomModificationData::IsValid() const
{
  return RoomId.IsValid() && RoomRevision != 0 &&
         (RoomState == ChatRoomState::Usable || RoomState == ChatRoomState::Locked);
}

} // namespace ChatCommands
} // namespace kxhelper
