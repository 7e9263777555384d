#pragma once

// One room key of the shared history (class 25, type 89). Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class SharedHistoryRoomKey
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 89;

  // Never throws; an invalid key reads as the default.
  static SharedHistoryRoomKey Deserialize(const ByteArrayTuple& bytes);

  // Room id valid, key data not empty, key number above 1 (unsigned).
  bool IsValid() const;

  ChatRoomId RoomId;
  ByteArrayTuple KeyData;
  // Its meaning belongs to the shared-history code; sent as a signed 4-byte value.
  uint32_t KeyNumber = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
