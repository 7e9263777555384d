#pragma once

// How many bytes a UDP connection got through, interval by interval: per interval the smaller
// of the bytes written and the bytes acknowledged, with the last value, the largest ever and the
// last ten. Version 2 flow control feeds it and chooses the interval (its round-trip time). No
// lock: used on the connection's strand.

#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <boost/circular_buffer.hpp>

#include <cstdint>

namespace kxdadivor
{

class UdpOutputTracker
{
public:
  // The clock gives time-of-day microseconds (the default one when empty).
  explicit UdpOutputTracker(UdpClock microsecondClock = UdpClock());

  void AddSent(uint32_t bytes);
  void Update(uint32_t acknowledgedBytes, int64_t intervalLength);
  uint32_t GetMaximum() const { return m_Maximum; }
  uint32_t GetLastEffective() const { return m_LastEffective; }
  uint64_t GetIntervalCount() const { return m_Intervals; }
  uint32_t GetHistoryMaximum() const;

private:
  uint32_t m_Sent = 0;
  uint32_t m_Acknowledged = 0;
  uint64_t m_Intervals = 0;
  uint32_t m_Maximum = 0;
  uint32_t m_LastEffective = 0;
  boost::circular_buffer<uint32_t> m_History;
  int64_t m_IntervalStart = 0;
  UdpClock m_Clock;
};

} // namespace kxdadivor
