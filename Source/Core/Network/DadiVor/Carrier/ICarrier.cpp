#include "Core/Network/DadiVor/Carrier/ICarrier.h"

namespace kxdadivor
{

ICarrier::~ICarrier() = default;

bool ICarrier::SupportsExtendedReconnectWait() const
{
  return false;
}

} // namespace kxdadivor
