#pragma once

#include <cstdint>

namespace kxdadivor
{

// The queues of a derived carrier, as GetQueueStatistics reports them.
struct CarrierQueueStatistics
{
  uint64_t sendQueueCount = 0;
  uint64_t sendQueueBytes = 0;
  uint64_t currentSendQueueCount = 0;
  uint64_t currentSendQueueBytes = 0;
  uint64_t sendCacheCount = 0;
  uint64_t sendCacheBytes = 0;
  // The value the deactivation state carries (the reconnect total of a TCP carrier).
  uint32_t deactivationValue = 0;

  bool HoldsCommands() const { return sendQueueCount != 0 || currentSendQueueCount != 0 || sendCacheCount != 0; }
};

// Byte totals (including connections already removed) and rate sums of a carrier's connections.
struct CarrierConnectionStatistics
{
  uint64_t bytesReceived = 0;
  uint64_t bytesSent = 0;
  uint64_t receiveRate = 0;
  uint64_t sendRate = 0;
};

} // namespace kxdadivor
