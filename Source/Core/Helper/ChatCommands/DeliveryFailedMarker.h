#pragma once

// Tells the chat history provider that a message was not delivered (class 32, type 17).
// Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedReason.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatHistoryCommands
{

class DeliveryFailedMarker
{
public:
  static constexpr uint8_t CommandClass = 32;
  static constexpr uint8_t CommandType = 17;

  // Nil ids, time not-a-date-time, reason 0.
  DeliveryFailedMarker();

  static ByteArrayTuple Serialize(const DeliveryFailedMarker& record);

  boost::uuids::uuid MessageId;
  boost::uuids::uuid RoomUuid;
  boost::posix_time::ptime MessageTime;
  ChatCommands::ChatMessageDeliveryFailedReason Reason = ChatCommands::ChatMessageDeliveryFailedReason::None;
};

} // namespace ChatHistoryCommands
} // namespace kxhelper
