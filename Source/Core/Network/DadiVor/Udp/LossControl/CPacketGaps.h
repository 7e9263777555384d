#pragma once

// The receiver's missing packet numbers of one UDP connection, each with the time it was added
// or last requested, handed out as contiguous ranges not asked for recently. The list is capped
// (a forward jump of packet numbers from the peer adds at most MaxGaps numbers). Every operation
// locks; usable from any thread.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kxdadivor
{

class CPacketGaps
{
public:
  using Range = std::pair<PacketNumber, PacketNumber>;
  static constexpr uint64_t StaleWait = 300;
  static constexpr uint64_t StaleWaitUpTo = 30;
  // At most this many missing numbers are held; numbers beyond are not recorded.
  static constexpr size_t MaxGaps = 65536;

  virtual ~CPacketGaps();

  // Adds first..last (inclusive, wrap-around order) with the current time; present numbers keep
  // their time; nothing when last is before first. Stops at MaxGaps held numbers.
  void AddRange(PacketNumber first, PacketNumber last);
  bool Remove(PacketNumber number);
  // None when there is no gap.
  PacketNumber GetFirstGap() const;
  bool HasGaps() const;
  size_t GetCount() const;
  std::vector<Range> GetStaleRanges();
  std::vector<Range> GetStaleRangesUpTo(PacketNumber number);

protected:
  // Monotonic milliseconds; tests supply their own clock.
  virtual uint64_t GetTickCount() const;

private:
  using Gaps = std::map<PacketNumber, uint64_t, PacketNumberLess>;
  std::vector<Range> CollectRanges(Gaps::iterator end, uint64_t wait);

  mutable std::mutex m_Lock;
  Gaps m_Gaps;
};

} // namespace kxdadivor
