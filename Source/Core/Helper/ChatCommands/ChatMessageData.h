#pragma once

// One message of a room as the chat provider delivers it (class 25, type 23). Read only. The
// content is in the chat message model's form for the message type (encrypted with the room key).

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatMessageType.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"
#include "Core/Helper/Identifiers/ChatRoomId.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessageData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 23;

  ChatMessageData();

  // Never throws; an invalid record reads as the default message.
  static ChatMessageData Deserialize(const ByteArrayTuple& bytes);

  // Message id not nil, type 1 to 5, room id valid, sender valid, content not empty, written-at
  // set.
  bool IsValid() const;

  boost::uuids::uuid MessageId;
  ChatMessageType MessageType = ChatMessageType::Undefined;
  ChatRoomId RoomId;
  ChatEndpoint Sender;
  ByteArrayTuple Content;
  boost::posix_time::ptime WrittenAt;
  // Not-a-date-time when absent.
  boost::posix_time::ptime ReadAt;
};

} // namespace ChatCommands
} // namespace kxhelper
