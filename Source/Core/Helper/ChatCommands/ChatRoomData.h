#pragma once

// A chat room as the chat provider describes it (class 25, type 21). Read only. The title and
// the leaving-member information stay encrypted with the room key; the room model decrypts them.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatRoomMemberData.h"
#include "Core/Helper/ChatCommands/ChatRoomState.h"
#include "Core/Helper/ChatCommands/ChatRoomType.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{
namespace ChatCommands
{

class ChatRoomData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 21;

  // Never throws; an invalid record reads as the default room.
  static ChatRoomData Deserialize(const ByteArrayTuple& bytes);

  // Every member endpoint valid, some member is myself, room id valid, revision not 0, last
  // activity set, type 1 or 2, state 1 or 2.
  bool IsValid() const;
  // The first member with IsMyself set.
  bool GetMyselfMember(ChatRoomMemberData& member) const;

  ChatRoomId RoomId;
  uint32_t RoomRevision = 0;
  ChatRoomType RoomType = ChatRoomType::Undefined;
  ChatRoomState RoomState = ChatRoomState::Undefined;
  std::vector<ChatRoomMemberData> Members;
  boost::posix_time::ptime LastActivity;
  bool IsMuted = false;
  // The serialized KeyInfoPackage that gives this client the room key.
  ByteArrayTuple KeyInfoPackageData;
  // Encrypted with the room key.
  ByteArrayTuple Title;
  // A serialized LeavingMemberInfo encrypted with the room key.
  ByteArrayTuple LeavingMemberInfoData;
};

} // namespace ChatCommands
} // namespace kxhelper
