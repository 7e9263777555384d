#pragma once

// The statistics snapshot of one remote session (GetSessionInfo), as the session statistics read it.

#include "Core/Network/DadiVor/Carrier/CarrierQueueStatistics.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxdadivor
{

struct RemoteSessionInfo
{
  uint64_t remoteSessionNumber = 0;
  uint64_t sessionType = 0;
  uint64_t direction = 0;
  uint32_t clientID = 0;
  // The Router carrier's remote address, printable; empty without one.
  std::string routerAddress;
  // The Router carrier's connection kind: 1 TCP, 2 HTTP, 3 UDP; 0 without one.
  uint32_t connectionKind = 0;
  CarrierConnectionStatistics connectionStatistics;
  uint64_t bytesReceived = 0;
  uint64_t bytesSent = 0;
  uint64_t receiveRate = 0;
  uint64_t sendRate = 0;
  // Field 5 of the identification, as received.
  uint32_t partnerFeatureFlags = 0;
  // The Router carrier's queues and the value of its state report.
  CarrierQueueStatistics routerQueues;
  // Milliseconds since the session was made.
  uint32_t ageMs = 0;
  // One entry per connection of the Router carrier.
  std::vector<ConnectionInfo> routerConnections;
};

} // namespace kxdadivor
