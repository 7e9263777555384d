#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"

namespace kxdadivor
{

CarrierDeactivationState::CarrierDeactivationState(kxhelper::CarrierType carrierType)
  : m_CarrierType(carrierType)
{
}

CarrierDeactivationState::~CarrierDeactivationState() = default;

void CarrierDeactivationState::DiscloseStateToCarrier(const boost::shared_ptr<Carrier>&)
{
}

void CarrierDeactivationState::ProcessRemoteDeactivationState(const kxhelper::CCommand&, IRemoteSession&)
{
}

void CarrierDeactivationState::ClearState()
{
}

void InvokeSendHandlers(const CarrierDeactivationState::SendHandlers& handlers, const boost::system::error_code& error)
{
  // Index and size re-read each round: a handler may append to the list it came from.
  for (std::size_t i = 0; i < handlers.size(); ++i)
  {
    if (handlers[i])
    {
      handlers[i](error);
    }
  }
}

} // namespace kxdadivor
