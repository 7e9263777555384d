#pragma once

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

// Type 3 exists on the provider side; the room records of this client accept only 1 and 2.
enum class ChatRoomType : uint32_t
{
  Undefined = 0,
  Private = 1, // two members, no title; named after the other member
  Group = 2,   // carries a title
  GroupWithSharedHistory = 3
};

} // namespace ChatCommands
} // namespace kxhelper
