#pragma once

// A message was not delivered to a member of the room (class 25, type 62). Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedReason.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessageDeliveryFailedData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 62;

  ChatMessageDeliveryFailedData();

  // Never throws; an invalid record reads as the default.
  static ChatMessageDeliveryFailedData Deserialize(const ByteArrayTuple& bytes);

  // Message id not nil, room id valid, reader valid, time set, reason not 0.
  bool IsValid() const;

  boost::uuids::uuid MessageId;
  ChatRoomId RoomId;
  // The member the message did not reach.
  ChatEndpoint Reader;
  // The message's time; handed on in the history delivery-failed marker.
  boost::posix_time::ptime WrittenAt;
  ChatMessageDeliveryFailedReason Reason = ChatMessageDeliveryFailedReason::None;
};

} // namespace ChatCommands
} // namespace kxhelper
