#include "Core/Network/DadiVor/Carrier/CarrierActivator.h"

#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

namespace kxdadivor
{

void NoOpCarrierActivator::operator()(const boost::shared_ptr<ICarrier>&, ICarrierContainer&) const
{
}

DefaultCarrierActivator::DefaultCarrierActivator(ICarrier::BandwidthEstimatorFactory estimatorFactory)
  : m_EstimatorFactory(std::move(estimatorFactory))
{
}

void DefaultCarrierActivator::operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer&) const
{
  StartBandwidthEstimation(carrier);
}

void DefaultCarrierActivator::StartBandwidthEstimation(const boost::shared_ptr<ICarrier>& carrier) const
{
  if (const boost::shared_ptr<Carrier> base = boost::dynamic_pointer_cast<Carrier>(carrier))
    base->StartBandwidthEstimation(m_EstimatorFactory);
}

void SupportiveCarrierActivator::operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer&) const
{
  if (const boost::shared_ptr<Carrier> base = boost::dynamic_pointer_cast<Carrier>(carrier))
    base->Activate();
  StartBandwidthEstimation(carrier);
}

void RequestSwitchCarrierActivator::operator()(const boost::shared_ptr<ICarrier>& carrier,
                                               ICarrierContainer& container) const
{
  if (const boost::shared_ptr<Carrier> base = boost::dynamic_pointer_cast<Carrier>(carrier))
    container.SwitchCarrier(base->GetCarrierType(), ICarrierContainer::DoneHandler());
  StartBandwidthEstimation(carrier);
}

LegacyClientUdpCarrierActivator::LegacyClientUdpCarrierActivator(ICarrier::BandwidthEstimatorFactory estimatorFactory,
                                                                 bool activationFlag)
  : DefaultCarrierActivator(std::move(estimatorFactory))
  , m_ActivationFlag(activationFlag)
{
}

void LegacyClientUdpCarrierActivator::operator()(const boost::shared_ptr<ICarrier>& carrier,
                                                 ICarrierContainer& container) const
{
  container.ProcessDisconnectSwitchToUDP(m_ActivationFlag);
  StartBandwidthEstimation(carrier);
}

CarrierActivator::CarrierActivator()
  : CarrierActivatorFunction(NoOpCarrierActivator())
{
}

} // namespace kxdadivor
