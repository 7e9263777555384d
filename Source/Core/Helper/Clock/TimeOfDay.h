#pragma once

#include <cstdint>

namespace kxhelper
{

// The wall clock (gettimeofday) in microseconds since the Unix epoch.
std::int64_t GetTimeOfDayMicroseconds();

} // namespace kxhelper
