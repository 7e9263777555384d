#pragma once

// A three-valued participant attribute arrives as a plain number: 0 and 1 keep their meaning,
// everything else means the third value, 2.

#include <cstdint>

namespace kxhelper
{

uint32_t ClampToTwo(uint32_t value);

} // namespace kxhelper
