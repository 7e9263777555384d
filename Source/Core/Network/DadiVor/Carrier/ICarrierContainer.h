#pragma once

// A remote session's carriers, kept by role (carrier type 1-3) with one primary carrier, as the
// session, the activators and the re-establish timers call them. The concrete container with the
// switch protocol implements it; tests use a fake.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransport.h"

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CarrierDeactivationState;
class ICarrier;

class ICarrierContainer
{
public:
  using Carriers = std::vector<boost::shared_ptr<ICarrier>>;
  using States = std::vector<boost::shared_ptr<CarrierDeactivationState>>;
  using DoneHandler = std::function<void(bool)>;
  using RemovedHandler = std::function<void(const boost::shared_ptr<ICarrier>&)>;

  ICarrierContainer() = default;
  ICarrierContainer(const ICarrierContainer&) = delete;
  ICarrierContainer& operator=(const ICarrierContainer&) = delete;
  virtual ~ICarrierContainer();

  // Lookup and queries; any thread.
  virtual boost::shared_ptr<ICarrier> GetCarrier(kxhelper::CarrierType type) const = 0;
  // Resolves the selectors (1000 and above); throws CarrierTransistioningException for a selector
  // while a switch is in progress.
  virtual boost::shared_ptr<ICarrier> SelectCarrier(kxhelper::CarrierType type) = 0;
  virtual boost::shared_ptr<CarrierDeactivationState> GetDeactivationState(kxhelper::CarrierType type) const = 0;
  virtual States GetDeactivationStates() const = 0;
  virtual Carriers GetCarriers() const = 0;
  virtual Carriers GetActiveCarriers() const = 0;
  virtual uint32_t CountUsableCarriers() const = 0;
  virtual bool IsCarrierActive(kxhelper::CarrierType type) const = 0;
  virtual kxhelper::CarrierType GetPrimaryCarrierType() const = 0;
  virtual kxhelper::CarrierType GetPassiveCarrierType() const = 0;
  virtual bool IsCarrierTypeAllowed(kxhelper::CarrierType type) const = 0;
  virtual void SetForcedCarrierType(kxhelper::CarrierType type) = 0;
  virtual uint32_t GetCarrierActiveSeconds(kxhelper::CarrierType type) const = 0;
  virtual boost::optional<CarrierTransport> GetMainCarrierTransport(kxhelper::CarrierType which) const = 0;
  virtual uint32_t GetUdpToPartnerReestablishCount() const = 0;
  virtual uint32_t GetUdpToRouterState() const = 0;

  // Changes.
  virtual void Add(const boost::shared_ptr<ICarrier>& carrier) = 0;
  virtual void Remove(kxhelper::CarrierType type, const boost::shared_ptr<CarrierDeactivationState>& state,
                      const RemovedHandler& done) = 0;
  virtual void Shutdown() = 0;

  // Moving the traffic between carriers.
  // Asks the peer to switch to the type; done (may be empty) gets the outcome.
  virtual void SwitchCarrier(kxhelper::CarrierType type, const DoneHandler& done) = 0;
  // This end only, no message to the peer; on the session's strand. done must not be empty.
  virtual void SetPrimaryCarrier(kxhelper::CarrierType type, const DoneHandler& done) = 0;
  virtual void ForceCarrier(kxhelper::CarrierType type, const DoneHandler& done,
                            const boost::shared_ptr<CarrierDeactivationState>& state) = 0;
  // The data of a received CMD_CARRIER_SWITCH (12 bytes); any thread.
  virtual void ProcessCarrierSwitch(const uint8_t* data, uint64_t length) = 0;
  // The peer disclosed its state of an ended carrier of that type; any thread.
  virtual void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxhelper::CarrierType type) = 0;
  // On the session's strand: traffic to the direct UDP carrier, then the router carrier ends.
  virtual void ProcessDisconnectSwitchToUDP(bool stop) = 0;
};

} // namespace kxdadivor
