#pragma once

// The file size of a file message (class 25, type 83), written by the file outbox alongside the
// message when the size is known. Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessageMetadata
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 83;

  ChatMessageMetadata() = default;
  explicit ChatMessageMetadata(uint64_t fileSize)
    : FileSize(fileSize)
  {
  }

  static ByteArrayTuple Serialize(const ChatMessageMetadata& record);

  uint64_t FileSize = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
