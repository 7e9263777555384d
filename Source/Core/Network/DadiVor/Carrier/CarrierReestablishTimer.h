#pragma once

// Asks the session again for a carrier of a type whose carrier ended, after waits of 10, 130,
// 250 and 370 seconds (attempts 0 to 3), unless the session meanwhile has one or all its carriers
// are ending. Owned by the carrier container, one per carrier type.
//
// The container cancels and destroys a timer from any thread while its expiry may run on the
// session's strand, so the waiting part lives in a shared core that the expiry holds; a cancel
// marks it, and a marked core neither requests nor waits again.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
}

namespace kxdadivor
{

class CarrierDeactivationState;
class IRemoteSession;

class CarrierReestablishTimer
{
public:
  static constexpr uint32_t MaxAttempt = 3;

  // A running timer; nothing when the attempt is above 3, "ReestablishCarrier" is off, there is
  // no state, or the state does not allow re-establishing (flag clear or end cause 0).
  static std::unique_ptr<CarrierReestablishTimer> Create(uint32_t attempt,
                                                         const boost::shared_ptr<CarrierDeactivationState>& state,
                                                         kxhelper::CarrierType carrierType, IRemoteSession& session,
                                                         kxasyncwrapper::IDeadlineTimerFactory& timerFactory);

  CarrierReestablishTimer(uint32_t attempt, kxhelper::CarrierType carrierType, IRemoteSession& session,
                          kxasyncwrapper::IDeadlineTimerFactory& timerFactory);
  ~CarrierReestablishTimer();
  CarrierReestablishTimer(const CarrierReestablishTimer&) = delete;
  CarrierReestablishTimer& operator=(const CarrierReestablishTimer&) = delete;

  void Cancel();
  // The wait in seconds before attempt n.
  static uint32_t WaitSeconds(uint32_t attempt) { return attempt * 120 + 10; }

private:
  class Core;
  std::shared_ptr<Core> m_Core;
};

} // namespace kxdadivor
