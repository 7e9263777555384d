#include "Core/Network/DadiVor/GatewayLevel.h"

namespace kxdadivor
{

uint32_t GetGatewayLevel()
{
  return 400;
}

} // namespace kxdadivor
