#pragma once

// Asks the chat provider to mark a message as read (class 25, type 24). Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class MarkChatMessageAsReadData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 24;

  MarkChatMessageAsReadData();
  MarkChatMessageAsReadData(const boost::uuids::uuid& messageId, const boost::posix_time::ptime& readAt)
    : MessageId(messageId)
    , ReadAt(readAt)
  {
  }

  // Param 2 only when the time is set.
  static ByteArrayTuple Serialize(const MarkChatMessageAsReadData& record);

  boost::uuids::uuid MessageId;
  boost::posix_time::ptime ReadAt;
};

} // namespace ChatCommands
} // namespace kxhelper
