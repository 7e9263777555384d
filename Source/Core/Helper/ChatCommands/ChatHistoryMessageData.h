#pragma once

// The plain form of a history entry's message data (class 25, type 15): the history code
// serializes it and encrypts the bytes with the history key into HistoryEntryData::MessageData.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ChatCommands/ChatMessageType.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace ChatHistoryCommands
{

class ChatHistoryMessageData
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 15;

  ChatHistoryMessageData();

  // Param 4 only when the display name is not empty.
  static ByteArrayTuple Serialize(const ChatHistoryMessageData& record);
  // Never throws; a record that fails its rules reads as the empty record, without a log line.
  static ChatHistoryMessageData Deserialize(const ByteArrayTuple& bytes);

  boost::uuids::uuid RoomUuid;
  // In the chat message model's serialized form.
  ByteArrayTuple Content;
  ChatCommands::ChatMessageType MessageType = ChatCommands::ChatMessageType::Undefined;
  std::wstring SenderDisplayName;
};

} // namespace ChatHistoryCommands
} // namespace kxhelper
