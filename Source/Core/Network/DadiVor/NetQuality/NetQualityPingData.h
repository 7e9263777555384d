#pragma once

// The records of a network-quality measurement. The pinger sends Requests and receives
// Responses; at the end of a run it condenses them into one Result. Times are milliseconds of
// each side's own run clock, which starts with the run's first ping there.

#include <cstdint>

namespace kxdadivor
{

struct NetQualityPingData
{
  struct Request
  {
    uint32_t testRunID = 0;      // random per run; 0 in the warm-up request
    uint32_t sequenceNumber = 0; // 1 for the first ping of a run; 0 in the warm-up request
    uint32_t sendAt = 0;         // the pinger's run clock when the ping was sent
  };

  struct Response
  {
    uint32_t testRunID = 0;
    uint32_t responseToSequenceNumber = 0;
    uint32_t receivedAt = 0;    // the receiver's run clock when the request arrived
    uint32_t receivedCount = 0; // requests of the run the receiver has counted, this one included
    uint32_t jitter = 0;        // standard deviation of (receivedAt - sendAt) so far
  };

  struct Result
  {
    uint32_t averageRtt = 0;
    uint32_t medianRtt = 0;
    double lossToReceiverPercent = 0;
    double lossOfResponsesPercent = 0;
    uint32_t receiverJitter = 0; // pinger to receiver
    uint32_t senderJitter = 0;   // receiver to pinger
  };
};

} // namespace kxdadivor
