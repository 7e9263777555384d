#pragma once

// Decides from the receiver's chunk acknowledgements whether the sender of a bucket stream has
// to wait, and estimates the link's latency and bandwidth. A packet with flag 16 (the
// acknowledgement request) closes a chunk; the receiver answers each closed chunk with its
// sequence number and the time it took to receive the chunk.
//
// The sender waits (at least 80 ms, at most 5 s) once the unacknowledged chunks would take more
// than 40 ms to drain at the last measured speed (divided by the speed factor), or once the
// oldest has been outstanding for more than 40 ms beyond the latency; a chunk unacknowledged for
// more than 5 s makes it wait 2.5 s more each time the wait is recomputed. The estimates move
// in windows of 26 acknowledged chunks of more than 5000 bytes.
//
// The receive durations come from the peer: their window sum saturates instead of wrapping, and
// a bandwidth beyond 32 bits is reported as the largest 32-bit value.
//
// No lock of its own; the clock must be callable from the send queue's threads.

#include "Core/Network/DadiVor/BucketStream/IBucketStreamFlowControl.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace kxdadivor
{

class BucketStreamFlowControl : public IBucketStreamFlowControl
{
public:
  // Microseconds.
  using Clock = std::function<int64_t()>;

  // The acknowledgement request that closes a chunk.
  static constexpr uint32_t AckRequestFlag = 16;

  BucketStreamFlowControl(Clock clock, float speedFactor);
  ~BucketStreamFlowControl() override;

  bool IsWaiting() const override;
  // Also true while not waiting.
  bool IsWaitNearlyOver() const override;
  int64_t GetRemainingWait() const override;
  void OnPacketSent(uint32_t sequenceNumber, uint64_t size, uint32_t flags, bool update) override;
  void UpdateWait() override;
  uint32_t UpdateAcknowledged(uint32_t sequenceNumber, uint32_t receiveDuration) override;

  // The estimates of the last complete window.
  uint32_t GetLatency() const { return m_Latency; }
  uint64_t GetWindowBytes() const { return m_WindowBytes; }
  uint32_t GetWindowTime() const { return m_WindowTime; }
  size_t GetOutstandingChunkCount() const { return m_Outstanding.size(); }

private:
  struct Chunk
  {
    uint32_t sequenceNumber;
    uint64_t bytes;
    int64_t sentAt;
  };

  Clock m_Clock;
  float m_SpeedFactor;
  bool m_Waiting = false;
  int64_t m_WaitUntil = 0;
  uint64_t m_BytesSinceMark = 0;
  std::deque<Chunk> m_Outstanding;
  uint32_t m_SampleCount = 0;
  uint32_t m_MinimumRtt = 0xFFFFFFFF;
  uint32_t m_Latency = 10000;
  uint64_t m_SampleBytes = 0;
  uint64_t m_WindowBytes = 1000000;
  uint32_t m_SampleTime = 0;
  uint32_t m_WindowTime = 1000000;
};

} // namespace kxdadivor
