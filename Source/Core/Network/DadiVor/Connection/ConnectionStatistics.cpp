#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"

#include <chrono>

namespace kxdadivor
{

ConnectionStatistics::ConnectionStatistics(Clock clock)
  : m_Clock(std::move(clock))
{
  if (!m_Clock)
  {
    m_Clock = [] {
      return static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count());
    };
  }
}

ConnectionStatistics::~ConnectionStatistics() = default;

void ConnectionStatistics::UpdateRates()
{
  const uint64_t now = m_Clock();
  uint64_t last = m_LastUpdate.load();
  const uint64_t elapsed = now - last;
  if (elapsed < 1000)
    return;
  if (!m_LastUpdate.compare_exchange_strong(last, now))
    return;
  const uint64_t received = m_BytesReceived.load();
  const uint64_t sent = m_BytesSent.load();
  const uint64_t previousReceived = m_LastBytesReceived.exchange(received);
  const uint64_t previousSent = m_LastBytesSent.exchange(sent);
  m_ReceiveRate.store((received - previousReceived) * 1000 / elapsed);
  m_SendRate.store((sent - previousSent) * 1000 / elapsed);
}

uint64_t ConnectionStatistics::GetBytesReceived() const
{
  return m_BytesReceived.load(std::memory_order_relaxed);
}

uint64_t ConnectionStatistics::GetBytesSent() const
{
  return m_BytesSent.load(std::memory_order_relaxed);
}

uint64_t ConnectionStatistics::GetReceiveRate() const
{
  return m_ReceiveRate.load(std::memory_order_relaxed);
}

uint64_t ConnectionStatistics::GetSendRate() const
{
  return m_SendRate.load(std::memory_order_relaxed);
}

std::pair<uint64_t, uint64_t> ConnectionStatistics::Reset()
{
  m_LastUpdate.store(0);
  const uint64_t received = m_BytesReceived.exchange(0);
  const uint64_t sent = m_BytesSent.exchange(0);
  m_LastBytesReceived.store(0);
  m_LastBytesSent.store(0);
  m_ReceiveRate.store(0);
  m_SendRate.store(0);
  return {received, sent};
}

} // namespace kxdadivor
