#include "Core/Helper/ChatCommands/ChatRoomData.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Records/RecordConvention.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>

namespace kxhelper
{
namespace ChatCommands
{

namespace ChatRoomDataDetail
{

// The provider still sends the retired state 3 for locked rooms.
constexpr uint8_t RetiredLockedState = 3;

bool IsKnownState(ChatRoomState state)
{
  return state == ChatRoomState::Usable || state == ChatRoomState::Locked;
}

} // namespace ChatRoomDataDetail

ChatRoomData ChatRoomData::Deserialize(const ByteArrayTuple& bytes)
{
  return RecordConvention::Read<ChatRoomData>(
      bytes, CommandClass, CommandType, L"ChatRoomData::Deserialize: Deserialization failed",
      [](const BCommandExtractor& extractor, ChatRoomData& room) {
        int32_t revision = 0;
        int32_t type = 0;
        uint8_t state = 0;
        const bool required = RecordConvention::TryGetParamRoomId(extractor, 1, 2, room.RoomId) &&
                              extractor.TryGetParamInt(11, revision) && extractor.TryGetParamInt(3, type) &&
                              extractor.TryGetParamByte(4, state) &&
                              extractor.TryGetParamVector(7, &ChatRoomMemberData::Deserialize, room.Members) &&
                              extractor.TryGetParamPTime(8, room.LastActivity) &&
                              extractor.TryGetParamBool(12, room.IsMuted);
        room.RoomRevision = static_cast<uint32_t>(revision);
        room.RoomType = static_cast<ChatRoomType>(static_cast<uint32_t>(type));

        const bool hasKeyInfo = extractor.TryGetParam(5, room.KeyInfoPackageData);
        extractor.TryGetParam(6, room.Title);
        extractor.TryGetParam(9, room.LeavingMemberInfoData);

        extractor.TryGetParamByte(10, state);
        if (state == ChatRoomDataDetail::RetiredLockedState)
          state = static_cast<uint8_t>(ChatRoomState::Locked);
        room.RoomState = static_cast<ChatRoomState>(state);

        return required && hasKeyInfo && room.IsValid();
      },
      [](const ChatRoomData& room) { LogF(300, L"ChatRoomData::Deserialize: Invalid chat room %1%", room.RoomId); });
}

bool ChatRoomData::IsValid() const
{
  const bool membersValid = std::all_of(Members.begin(), Members.end(),
                                        [](const ChatRoomMemberData& member) { return member.Endpoint.IsValid(); });
  const bool hasMyself =
      std::any_of(Members.begin(), Members.end(), [](const ChatRoomMemberData& member) { return member.IsMyself; });
  return membersValid && hasMyself && RoomId.IsValid() && RoomRevision != 0 && !LastActivity.is_not_a_date_time() &&
         (RoomType == ChatRoomType::Private || RoomType == ChatRoomType::Group) &&
         ChatRoomDataDetail::IsKnownState(RoomState);
}

bool ChatRoomData::GetMyselfMember(ChatRoomMemberData& member) const
{
  const auto myself = std::find_if(Members.begin(), Members.end(),
                                   [](const ChatRoomMemberData& candidate) { return candidate.IsMyself; });
  if (myself == Members.end())
    return false;
  member = *myself;
  return true;
}

} // namespace ChatCommands
} // namespace kxhelper
