#include "Core/Network/DadiVor/BucketStream/BucketStreamFlowControl.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <algorithm>
#include <limits>

namespace kxdadivor
{

namespace BucketStreamFlowControlDetail
{

// All in microseconds.
constexpr int64_t StaleChunkAge = 5000000;
constexpr int64_t StaleChunkWait = 2500000;
constexpr int64_t WaitThreshold = 40000;
constexpr int64_t MinimumWait = 80000;
constexpr int64_t MaximumWait = 5000000;
constexpr int64_t HalveWaitAbove = 160001;
constexpr int64_t NearlyOver = 40000;

// Chunks below this size say too little about the speed.
constexpr uint64_t MinimumSampleBytes = 5000;
constexpr uint32_t SamplesPerWindow = 26;

} // namespace BucketStreamFlowControlDetail

BucketStreamFlowControl::BucketStreamFlowControl(Clock clock, float speedFactor)
  : m_Clock(std::move(clock))
  , m_SpeedFactor(speedFactor)
{
}

BucketStreamFlowControl::~BucketStreamFlowControl() = default;

bool BucketStreamFlowControl::IsWaiting() const
{
  return m_Waiting;
}

bool BucketStreamFlowControl::IsWaitNearlyOver() const
{
  return GetRemainingWait() < BucketStreamFlowControlDetail::NearlyOver;
}

int64_t BucketStreamFlowControl::GetRemainingWait() const
{
  if (!m_Waiting || m_Outstanding.empty())
    return 0;
  return m_WaitUntil - m_Clock();
}

void BucketStreamFlowControl::OnPacketSent(uint32_t sequenceNumber, uint64_t size, uint32_t flags, bool update)
{
  m_BytesSinceMark += size;
  if ((flags & AckRequestFlag) == 0)
    return;
  m_Outstanding.push_back({sequenceNumber, m_BytesSinceMark, m_Clock()});
  m_BytesSinceMark = 0;
  if (update)
    UpdateWait();
}

void BucketStreamFlowControl::UpdateWait()
{
  using namespace BucketStreamFlowControlDetail;
  if (m_Outstanding.empty())
  {
    m_Waiting = false;
    return;
  }
  const int64_t now = m_Clock();
  const int64_t age = now - m_Outstanding.front().sentAt;
  if (age > StaleChunkAge)
  {
    m_Waiting = true;
    m_WaitUntil = now + StaleChunkWait;
    return;
  }
  if (m_WindowBytes == 0)
  {
    m_Waiting = false;
    return;
  }

  // When the outstanding chunks would have drained at the last window's speed.
  int64_t drained = m_Outstanding.front().sentAt;
  for (const Chunk& chunk : m_Outstanding)
    drained = std::max(drained, chunk.sentAt) +
              static_cast<int64_t>(chunk.bytes) * int64_t(m_WindowTime) / static_cast<int64_t>(m_WindowBytes);
  const int64_t backlog = static_cast<int64_t>(static_cast<float>(drained - now) / m_SpeedFactor);
  if (backlog > WaitThreshold)
  {
    m_Waiting = true;
    m_WaitUntil = now + std::min(std::max(backlog, MinimumWait), MaximumWait);
    return;
  }

  const int64_t beyondLatency = age - int64_t(m_Latency);
  if (beyondLatency >= WaitThreshold + 1)
  {
    m_Waiting = true;
    m_WaitUntil = now + std::min(beyondLatency > HalveWaitAbove ? beyondLatency / 2 : MinimumWait, MaximumWait);
    return;
  }
  m_Waiting = false;
  m_WaitUntil = now;
}

uint32_t BucketStreamFlowControl::UpdateAcknowledged(uint32_t sequenceNumber, uint32_t receiveDuration)
{
  using namespace BucketStreamFlowControlDetail;
  // Older chunks whose acknowledgements were lost or merged.
  while (!m_Outstanding.empty() && m_Outstanding.front().sequenceNumber < sequenceNumber)
    m_Outstanding.pop_front();
  if (m_Outstanding.empty() || m_Outstanding.front().sequenceNumber > sequenceNumber)
  {
    kxhelper::LogF(
        200, L"BucketStreamFlowControl::UpdateAcknowledged(): Received ack for unknown packet %1%, outstanding: %2%",
        sequenceNumber, m_Outstanding.size());
    return 0;
  }

  const Chunk& chunk = m_Outstanding.front();
  const uint32_t rtt = static_cast<uint32_t>(m_Clock() - chunk.sentAt);
  m_MinimumRtt = std::min(m_MinimumRtt, rtt);
  if (receiveDuration != 0 && chunk.bytes > MinimumSampleBytes)
  {
    // The durations come from the peer: saturate rather than wrap to a tiny window time.
    m_SampleTime = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(m_SampleTime) + receiveDuration, std::numeric_limits<uint32_t>::max()));
    m_SampleBytes += chunk.bytes;
    ++m_SampleCount;
  }

  uint32_t bandwidth = 0;
  if (m_SampleCount >= SamplesPerWindow)
  {
    m_Latency = m_MinimumRtt;
    m_WindowTime = m_SampleTime;
    m_WindowBytes = m_SampleBytes;
    // Bytes per second; a peer that claims a tiny duration gets the largest value, not an
    // undefined conversion.
    const double perSecond = double(m_SampleBytes) / (m_SampleTime / 1000000.0);
    bandwidth = perSecond >= double(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                          : static_cast<uint32_t>(perSecond);
    m_SampleCount = 0;
    m_SampleTime = 0;
    m_SampleBytes = 0;
    m_MinimumRtt = 0xFFFFFFFF;
    kxhelper::LogF(70, L"BucketStreamFlowControl[%1%]::UpdateAcknowledged(): Latency: %2% ms, Bandwidth: %3% kb/s",
                   static_cast<const void*>(this), m_Latency / 1000, bandwidth / 1024);
  }
  m_Outstanding.pop_front();
  return bandwidth;
}

} // namespace kxdadivor
