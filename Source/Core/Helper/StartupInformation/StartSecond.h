#pragma once

// The reference second from which the keep-alive login computes the run time it reports. Set at
// start-up (InitializeRuntimeHelpers) and again when going online.

#include <cstdint>

namespace kxhelper
{

// GetTickCountMs() / 1000, whole seconds.
uint64_t GetTickCountSeconds();
// Stores GetTickCountSeconds() as the reference second.
void SetStartSecond();
// The stored reference second; 0 before SetStartSecond.
uint64_t GetStartSecond();

} // namespace kxhelper
