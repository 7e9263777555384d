#pragma once

// Microseconds of the monotonic clock, for intervals measured here (bucket durations, packet
// periods): a wall-clock step must never turn into a huge unsigned interval. Injectable, so that
// tests move time themselves.

#include <cstdint>
#include <functional>

namespace kxdadivor
{

using SteadyMicroClock = std::function<uint64_t()>;

// std::chrono::steady_clock in microseconds since an arbitrary start.
uint64_t GetSteadyMicroseconds();
SteadyMicroClock DefaultSteadyMicroClock();

} // namespace kxdadivor
