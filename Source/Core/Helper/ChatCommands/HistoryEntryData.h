#pragma once

// One entry of the chat history (class 32, type 3): a message's clear metadata and, as message
// data, its ChatHistoryMessageData encrypted with the history key (opaque here).

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatMessageDeliveryFailedReason.h"
#include "Core/Helper/ChatCommands/ChatMessageType.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatHistoryCommands
{

class HistoryEntryData
{
public:
  static constexpr uint8_t CommandClass = 32;
  static constexpr uint8_t CommandType = 3;

  HistoryEntryData();

  // Param 4 only when the read-at time is set, 6 only for a reason other than 0, 7 only when
  // the type is set.
  static ByteArrayTuple Serialize(const HistoryEntryData& record);
  // Never throws; an invalid entry reads as the default entry.
  static HistoryEntryData Deserialize(const ByteArrayTuple& bytes);

  boost::uuids::uuid MessageId;
  // The encrypted ChatHistoryMessageData.
  ByteArrayTuple MessageData;
  boost::posix_time::ptime WrittenAt;
  // Not-a-date-time when the message was not read.
  boost::posix_time::ptime ReadAt;
  ChatCommands::ChatEndpoint Sender;
  ChatCommands::ChatMessageDeliveryFailedReason DeliveryFailedReason =
      ChatCommands::ChatMessageDeliveryFailedReason::None;
  boost::optional<ChatCommands::ChatMessageType> MessageType;
};

} // namespace ChatHistoryCommands
} // namespace kxhelper
