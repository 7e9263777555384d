#pragma once

// One member of a chat room as the chat provider describes it (class 25, type 22). Read only:
// the client never writes it.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ChatCommands
{

class ChatRoomMemberData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 22;

  // Never throws; an invalid record reads as the all-empty member.
  static ChatRoomMemberData Deserialize(const ByteArrayTuple& bytes);

  ChatEndpoint Endpoint;
  std::wstring DisplayName;
  bool IsCreator = false;
  std::string AccountPictureUrl;
  // The member that is the reading client itself.
  bool IsMyself = false;
  // The member's account no longer exists.
  bool IsDeleted = false;
  // Carried, not evaluated.
  bool Flag7 = false;
};

} // namespace ChatCommands
} // namespace kxhelper
