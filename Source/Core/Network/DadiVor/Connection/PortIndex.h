#pragma once

#include <cstdint>

namespace kxdadivor
{

// The port a connection was made through.
enum PortIndex : uint64_t
{
  PortIndex_80 = 0,
  PortIndex_443 = 1,
  PortIndex_843 = 2,
  PortIndex_5938 = 3,
  PortIndex_5937 = 4,
  PortIndex_5936 = 5,
  PortIndex_UDP = 6,
  PortIndex_8080 = 7,
};

// 80, 443, 843, 5938, 5937, 5936 and 5938 (UDP) for indexes 0 to 6; 0 for any other (8080 too).
uint16_t GetPortOfPortIndex(uint64_t portIndex);

} // namespace kxdadivor
