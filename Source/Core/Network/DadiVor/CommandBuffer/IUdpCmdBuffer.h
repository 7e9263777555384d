#pragma once

// A command buffer with a datagram header in front of its data, and the send-completion handlers
// of the datagram it carries. Implemented with the UDP connections.

#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/PostCompletion.h"

namespace kxdadivor
{

class IUdpCmdBuffer : public ICmdBuffer
{
public:
  ~IUdpCmdBuffer() override;

  // Keeps the handlers that complete when the datagram was sent and when it was acknowledged.
  virtual void SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler) = 0;
};

} // namespace kxdadivor
