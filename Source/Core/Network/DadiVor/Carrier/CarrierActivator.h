#pragma once

// What brings a produced carrier into service once its remote session has added it to the
// carrier container: called once, with the carrier and the container. Each activator starts the
// carrier's bandwidth estimation with the estimator factory it holds; some first activate the
// carrier or drive the container. The UDP carrier producer picks the class; a default-made
// CarrierActivator is a NoOpCarrierActivator. Calling an empty one throws std::bad_function_call.

#include "Core/Network/DadiVor/Carrier/ICarrier.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <type_traits>
#include <utility>

namespace kxdadivor
{

class ICarrierContainer;

using CarrierActivatorFunction = std::function<void(const boost::shared_ptr<ICarrier>&, ICarrierContainer&)>;

class NoOpCarrierActivator
{
public:
  void operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer& container) const;
};

class DefaultCarrierActivator
{
public:
  explicit DefaultCarrierActivator(ICarrier::BandwidthEstimatorFactory estimatorFactory);
  void operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer& container) const;

protected:
  // Starts the estimation on the carrier's strand; the carrier makes one estimator at most and
  // none for an empty factory. Nothing for a carrier that is not a Carrier.
  void StartBandwidthEstimation(const boost::shared_ptr<ICarrier>& carrier) const;

  ICarrier::BandwidthEstimatorFactory m_EstimatorFactory;
};

// Activates the carrier, then starts its estimation (UdpToRouter carriers).
class SupportiveCarrierActivator : public DefaultCarrierActivator
{
public:
  using DefaultCarrierActivator::DefaultCarrierActivator;
  void operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer& container) const;
};

// Asks the container to switch the session to the carrier's type (no completion), then starts
// the estimation (UdpToPartner carriers whose peer asked for the switch).
class RequestSwitchCarrierActivator : public DefaultCarrierActivator
{
public:
  using DefaultCarrierActivator::DefaultCarrierActivator;
  void operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer& container) const;
};

// Lets the container move the session to UDP for a legacy client, then starts the estimation.
class LegacyClientUdpCarrierActivator : public DefaultCarrierActivator
{
public:
  LegacyClientUdpCarrierActivator(ICarrier::BandwidthEstimatorFactory estimatorFactory, bool activationFlag);
  void operator()(const boost::shared_ptr<ICarrier>& carrier, ICarrierContainer& container) const;

private:
  bool m_ActivationFlag;
};

// Type-erased activator; default-made, it does nothing.
class CarrierActivator : public CarrierActivatorFunction
{
public:
  CarrierActivator();
  template <typename Activator,
            typename = std::enable_if_t<!std::is_same<std::decay_t<Activator>, CarrierActivator>::value>>
  CarrierActivator(Activator&& activator)
    : CarrierActivatorFunction(std::forward<Activator>(activator))
  {
  }
};

} // namespace kxdadivor
