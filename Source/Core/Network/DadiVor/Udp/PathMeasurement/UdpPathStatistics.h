#pragma once

#include <cstdint>

namespace kxdadivor
{

// What version 2 loss control measured of the path, handed to flow control.
struct UdpPathStatistics
{
  // Mean of the (up to) 64 smallest accepted round-trip samples, microseconds; 0 before any.
  uint64_t roundTripTime = 0;
  // Square root of the variance of all accepted round-trip samples, microseconds.
  uint64_t roundTripDeviation = 0;
  // Datagrams per second, as last computed.
  uint32_t receiveRate = 0;
  uint64_t peerReceiveRate = 0;
  uint64_t peerCapacityEstimate = 0;
  // The last round-trip sample was above the outlier limit.
  bool outlier = false;
};

} // namespace kxdadivor
