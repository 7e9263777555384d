#include "Core/Network/DadiVor/Carrier/CarrierProducerContainer.h"

namespace kxdadivor
{

CarrierProducerContainer::~CarrierProducerContainer() = default;

} // namespace kxdadivor
