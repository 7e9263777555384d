#pragma once

// A member leaving a room (class 25, type 47). Written when the user leaves a room and sent
// encrypted with the room key; it comes back, still encrypted, in room and modification records.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class LeavingMemberInfo
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 47;

  LeavingMemberInfo() = default;
  LeavingMemberInfo(const ChatRoomId& roomId, const ChatEndpoint& endpoint)
    : RoomId(roomId)
    , Endpoint(endpoint)
  {
  }

  static ByteArrayTuple Serialize(const LeavingMemberInfo& record);
  // Never throws; valid only with a valid room id and a valid endpoint, else the default.
  static LeavingMemberInfo Deserialize(const ByteArrayTuple& bytes);

  bool IsValid() const { return RoomId.IsValid() && Endpoint.IsValid(); }

  ChatRoomId RoomId;
  ChatEndpoint Endpoint;
};

} // namespace ChatCommands
} // namespace kxhelper
