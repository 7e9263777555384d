#pragma once

// A member of a room read a message (class 25, type 25). Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessageWasReadData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 25;

  ChatMessageWasReadData();

  // Never throws; an invalid record reads as the default.
  static ChatMessageWasReadData Deserialize(const ByteArrayTuple& bytes);

  // Message id not nil, room id valid, reader valid, both times set.
  bool IsValid() const;

  boost::uuids::uuid MessageId;
  ChatRoomId RoomId;
  ChatEndpoint Reader;
  boost::posix_time::ptime ReadAt;
  // The message's time as the chat history knows it; handed on in the history read marker.
  boost::posix_time::ptime WrittenAt;
};

} // namespace ChatCommands
} // namespace kxhelper
