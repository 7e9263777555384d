#pragma once

// Which version and revision of a room the client holds (class 25, type 70). Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatRoomSyncData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 70;

  ChatRoomSyncData() = default;
  ChatRoomSyncData(const ChatRoomId& roomId, uint32_t roomRevision)
    : RoomId(roomId)
    , RoomRevision(roomRevision)
  {
  }

  static ByteArrayTuple Serialize(const ChatRoomSyncData& record);

  ChatRoomId RoomId;
  uint32_t RoomRevision = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
