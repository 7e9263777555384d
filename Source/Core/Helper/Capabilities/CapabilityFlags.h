#pragma once

// The built-in capability masks the client announces. Computed once, on first call, from the
// process edition: the edition must be set before the first call.

#include <cstdint>

namespace kxhelper
{

uint32_t GetBaseCapabilityFlags();
uint32_t GetBaseCapabilityFlags2();

} // namespace kxhelper
