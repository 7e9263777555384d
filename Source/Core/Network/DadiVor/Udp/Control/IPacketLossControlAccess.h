#pragma once

// What flow control may ask of the loss control of its connection.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

namespace kxdadivor
{

class IPacketLossControlAccess
{
public:
  virtual ~IPacketLossControlAccess();

  // The acknowledgement number to stamp on every outgoing numbered datagram.
  virtual PacketNumber GetAckNumber() const = 0;
};

} // namespace kxdadivor
