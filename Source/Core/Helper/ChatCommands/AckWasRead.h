#pragma once

// Confirms to the chat provider that the client has fetched a read marker (class 25, type
// 64). Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class AckWasRead
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 64;

  AckWasRead(const boost::uuids::uuid& messageId, const ChatEndpoint& endpoint)
    : MessageId(messageId)
    , Endpoint(endpoint)
  {
  }

  static ByteArrayTuple Serialize(const AckWasRead& record);

  boost::uuids::uuid MessageId;
  // The endpoint of the read marker.
  ChatEndpoint Endpoint;
};

} // namespace ChatCommands
} // namespace kxhelper
