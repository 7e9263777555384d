#pragma once

// What loss control may ask of the flow control of its connection.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <cstdint>

namespace kxdadivor
{

struct UdpPathStatistics;

class IFlowControlAccess
{
public:
  virtual ~IFlowControlAccess();

  // The highest packet number handed to the socket.
  virtual PacketNumber GetLastSentPacketNumber() const = 0;
  // Every packet up to and including the number is acknowledged.
  virtual void HandleAcknowledged(PacketNumber number) = 0;
  virtual uint32_t GetSendCacheFreeBytes() const = 0;
  virtual void HandleAckStatistics(PacketNumber ackNumber, const UdpPathStatistics& statistics) = 0;
};

} // namespace kxdadivor
