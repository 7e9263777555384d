#pragma once

// Confirms to the chat provider that the client has fetched a delivery failure (class 25, type
// 65). Written only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/ChatEndpoint.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class AckDeliveryFailed
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 65;

  AckDeliveryFailed(const boost::uuids::uuid& messageId, const ChatEndpoint& endpoint)
    : MessageId(messageId)
    , Endpoint(endpoint)
  {
  }

  static ByteArrayTuple Serialize(const AckDeliveryFailed& record);

  boost::uuids::uuid MessageId;
  // The endpoint of the delivery failure.
  ChatEndpoint Endpoint;
};

} // namespace ChatCommands
} // namespace kxhelper
