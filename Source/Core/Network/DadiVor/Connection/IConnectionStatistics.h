#pragma once

#include <cstdint>
#include <utility>

namespace kxdadivor
{

// Byte totals and rates of one connection.
class IConnectionStatistics
{
public:
  virtual ~IConnectionStatistics();

  // Recomputes the rates at most once a second.
  virtual void UpdateRates() = 0;
  virtual uint64_t GetBytesReceived() const = 0;
  virtual uint64_t GetBytesSent() const = 0;
  virtual uint64_t GetReceiveRate() const = 0;
  virtual uint64_t GetSendRate() const = 0;
  // Sets everything to 0 and returns the (received, sent) totals it replaced.
  virtual std::pair<uint64_t, uint64_t> Reset() = 0;
};

} // namespace kxdadivor
