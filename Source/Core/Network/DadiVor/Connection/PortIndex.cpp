#include "Core/Network/DadiVor/Connection/PortIndex.h"

namespace kxdadivor
{

uint16_t GetPortOfPortIndex(uint64_t portIndex)
{
  static const uint16_t ports[] = {80, 443, 843, 5938, 5937, 5936, 5938};
  return portIndex < sizeof(ports) / sizeof(ports[0]) ? ports[portIndex] : 0;
}

} // namespace kxdadivor
