#pragma once

#include <cstdint>

namespace kxdadivor
{

// The gateway level this client reports about itself (identification field 2, "GWLevel").
uint32_t GetGatewayLevel();

} // namespace kxdadivor
