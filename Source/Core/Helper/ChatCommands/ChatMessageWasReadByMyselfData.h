#pragma once

// One message id that the user's own endpoint has read (class 25, type 52); the element of
// ChatMessagesWereReadByMyselfData.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class ChatMessageWasReadByMyselfData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 52;

  ChatMessageWasReadByMyselfData();
  explicit ChatMessageWasReadByMyselfData(const boost::uuids::uuid& messageId)
    : MessageId(messageId)
  {
  }

  static ByteArrayTuple Serialize(const ChatMessageWasReadByMyselfData& record);
  // Never throws; an invalid record reads as the nil id.
  static ChatMessageWasReadByMyselfData Deserialize(const ByteArrayTuple& bytes);

  bool IsValid() const { return !MessageId.is_nil(); }

  boost::uuids::uuid MessageId;
};

} // namespace ChatCommands
} // namespace kxhelper
