#pragma once

// A remote session's carrier producers, as the session calls them: requests for carriers that
// cannot be made from an existing connection (UDP to the partner or to the router), the commands
// that belong to such a production, and the stop when the session ends. The concrete container
// with its producers implements it; tests use a fake.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierActivator.h"

#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class ICarrier;
class ICarrierContainer;

class CarrierProducerContainer
{
public:
  // Runs on the session's strand once the requested carrier is in its container: the carrier's
  // activator.
  using Continuation = CarrierActivatorFunction;
  // The produced carrier type, the carrier (empty when none could be made) and its continuation.
  using RequestHandler =
      std::function<void(kxhelper::CarrierType, const boost::shared_ptr<ICarrier>&, const Continuation&)>;

  CarrierProducerContainer() = default;
  CarrierProducerContainer(const CarrierProducerContainer&) = delete;
  CarrierProducerContainer& operator=(const CarrierProducerContainer&) = delete;
  virtual ~CarrierProducerContainer();

  // On the session's strand. The handler gets the result exactly once, later or at once when no
  // producer can be made; a second request for a type still being produced is only logged.
  virtual void RequestNewCarrier(kxhelper::CarrierType type, bool activePartner, const RequestHandler& handler) = 0;
  // Hands a received command to the producer it belongs to, on the session's strand.
  virtual void PostCmdToCarrierProducer(const kxhelper::CCommand& command) = 0;
  // Stops every producer once; the session calls it when it ends.
  virtual void StopAllProducers() = 0;
};

} // namespace kxdadivor
