#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"

namespace kxdadivor
{

CarrierDeactivationState::CarrierDeactivationState(kxhelper::CarrierType carrierType)
  : m_CarrierType(carrierType)
{
}

CarrierDeactivationState::~CarrierDeactivationState() = default;

} // namespace kxdadivor
