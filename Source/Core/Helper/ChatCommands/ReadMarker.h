#pragma once

// Tells the chat history provider that a message was read (class 32, type 11). Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatHistoryCommands
{

class ReadMarker
{
public:
  static constexpr uint8_t CommandClass = 32;
  static constexpr uint8_t CommandType = 11;

  // Nil ids, both times not-a-date-time.
  ReadMarker();

  // Param 4 only when the read-at time is set.
  static ByteArrayTuple Serialize(const ReadMarker& record);

  boost::uuids::uuid MessageId;
  boost::uuids::uuid RoomUuid;
  // From the read marker the chat provider sent.
  boost::posix_time::ptime MessageTime;
  boost::posix_time::ptime ReadAt;
};

} // namespace ChatHistoryCommands
} // namespace kxhelper
