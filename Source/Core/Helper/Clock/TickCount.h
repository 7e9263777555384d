#pragma once

#include <cstdint>

namespace kxhelper
{

// Milliseconds of the monotonic clock since an arbitrary start.
std::uint64_t GetTickCountMs();

} // namespace kxhelper
