#pragma once

// Lock-free byte totals and rates: the data path only adds, and one thread per interval wins the
// rate recomputation.

#include "Core/Network/DadiVor/Connection/IConnectionStatistics.h"

#include <atomic>
#include <functional>

namespace kxdadivor
{

class ConnectionStatistics : public IConnectionStatistics
{
public:
  // Monotonic milliseconds; the system's monotonic clock when empty.
  using Clock = std::function<uint64_t()>;

  explicit ConnectionStatistics(Clock clock = Clock());
  ~ConnectionStatistics() override;

  void UpdateRates() override;
  uint64_t GetBytesReceived() const override;
  uint64_t GetBytesSent() const override;
  uint64_t GetReceiveRate() const override;
  uint64_t GetSendRate() const override;
  std::pair<uint64_t, uint64_t> Reset() override;

  void AddBytesReceived(uint64_t bytes) { m_BytesReceived.fetch_add(bytes, std::memory_order_relaxed); }
  void AddBytesSent(uint64_t bytes) { m_BytesSent.fetch_add(bytes, std::memory_order_relaxed); }

private:
  Clock m_Clock;
  std::atomic<uint64_t> m_BytesReceived{0};
  std::atomic<uint64_t> m_BytesSent{0};
  std::atomic<uint64_t> m_LastBytesReceived{0};
  std::atomic<uint64_t> m_LastBytesSent{0};
  std::atomic<uint64_t> m_ReceiveRate{0};
  std::atomic<uint64_t> m_SendRate{0};
  std::atomic<uint64_t> m_LastUpdate{0};
};

} // namespace kxdadivor
