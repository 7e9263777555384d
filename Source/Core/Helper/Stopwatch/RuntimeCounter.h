#pragma once

#include <cstdint>

namespace kxhelper
{

// The start of the current run in whole seconds of the monotonic clock: taken when the program
// is loaded and again whenever the network service goes online. A runtime is
// GetMonotonicSeconds() - GetRuntimeStart(), taken as unsigned 32 bits.
void ResetRuntimeStart();
std::uint64_t GetMonotonicSeconds();
std::uint32_t GetRuntimeStart();

} // namespace kxhelper
