#pragma once

// What every per-connection control of the UDP transport runs on: the connection's strand,
// where its timers come from and its two clocks. Tests hand in a manual timer factory and
// clocks they move themselves.

#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

struct UdpControlContext
{
  boost::shared_ptr<kxasyncwrapper::IStrand> strand;
  // Empty: timers on the process-wide I/O service.
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers;
  // Monotonic milliseconds; empty: kxhelper::GetTickCountMs.
  UdpClock tickClock;
  // Time of day in microseconds; empty: kxhelper::GetTimeOfDayMicroseconds.
  UdpClock microsecondClock;

  // The same context with every empty member filled with its default.
  UdpControlContext WithDefaults() const;
};

} // namespace kxdadivor
