#pragma once

// A change of a room the client knows (class 25, type 71). Read only. The reader only requires
// the parameters; the synchronisation code filters with IsValid.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatRoomState.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatRoomModificationData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 71;

  // Never throws; a missing required parameter gives the default record, without a log line.
  static ChatRoomModificationData Deserialize(const ByteArrayTuple& bytes);

  // Room id valid, revision not 0, state 1 or 2.
  bool IsValid() const;

  ChatRoomId RoomId;
  uint32_t RoomRevision = 0;
  ChatRoomState RoomState = ChatRoomState::Undefined;
  ByteArrayTuple Title;
  ByteArrayTuple LeavingMemberInfoData;
  bool IsMuted = false;
};

} // namespace ChatCommands
} // namespace kxhelper
