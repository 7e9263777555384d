#pragma once

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

// The content format of each type belongs to the chat message model.
enum class ChatMessageType : uint32_t
{
  Undefined = 0,
  RegularText = 1,
  WithoutContent = 2,
  RoomEvent = 3, // members added or removed, member deleted
  RemovedMembersEvent = 4,
  File = 5
};

constexpr uint32_t ChatMessageTypeLastValue = 5;

} // namespace ChatCommands
} // namespace kxhelper
