#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

namespace kxdadivor
{

ICarrierContainer::~ICarrierContainer() = default;

} // namespace kxdadivor
