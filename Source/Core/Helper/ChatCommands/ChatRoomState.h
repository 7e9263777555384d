#pragma once

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

// Room records read a state of 3 as Locked.
enum class ChatRoomState : uint8_t
{
  Undefined = 0,
  Usable = 1,
  Locked = 2
};

} // namespace ChatCommands
} // namespace kxhelper
