#pragma once

// The flow control of an outgoing bucket stream, as its send queue sees it. The queue calls it
// under its own lock.

#include <boost/noncopyable.hpp>

#include <cstdint>

namespace kxdadivor
{

class IBucketStreamFlowControl : private boost::noncopyable
{
public:
  virtual ~IBucketStreamFlowControl();

  virtual bool IsWaiting() const = 0;
  virtual bool IsWaitNearlyOver() const = 0;
  // Microseconds; 0 when there is nothing to wait for.
  virtual int64_t GetRemainingWait() const = 0;
  virtual void OnPacketSent(uint32_t sequenceNumber, uint64_t size, uint32_t flags, bool update) = 0;
  virtual void UpdateWait() = 0;
  // A new bandwidth estimate in bytes per second, or 0.
  virtual uint32_t UpdateAcknowledged(uint32_t sequenceNumber, uint32_t receiveDuration) = 0;
};

} // namespace kxdadivor
