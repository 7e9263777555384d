#pragma once

// The clocks of the UDP transport, injectable so that tests move time themselves: tick clocks
// give monotonic milliseconds, microsecond clocks the time of day in microseconds.

#include <cstdint>
#include <functional>

namespace kxdadivor
{

using UdpClock = std::function<uint64_t()>;

// kxhelper::GetTickCountMs.
UdpClock DefaultTickClock();
// kxhelper::GetTimeOfDayMicroseconds.
UdpClock DefaultMicrosecondClock();

} // namespace kxdadivor
