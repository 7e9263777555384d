#pragma once

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

// The reasons are set by the chat subsystems that consume them; records only require a value
// other than None.
enum class ChatMessageDeliveryFailedReason : int32_t
{
  None = 0
};

} // namespace ChatCommands
} // namespace kxhelper
