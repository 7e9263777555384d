#pragma once

// One end of a remote session with its carrier container on a manual clock: the container's
// switch and re-establish timers run when the test advances the clock, the switch work on the
// session's strand. Two ends can be wired so that each one's switch messages reach the other.

#include "Core/Network/DadiVor/Carrier/CarrierContainer.h"
#include "Core/Network/DadiVor/Tests/FakeContainerCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace DadiVorTests
{

// A switch message as sent: carrier and state, with the carrier type the session sent it on.
struct SentSwitch
{
  kxhelper::CarrierType carrier;
  int32_t state;
  kxhelper::CarrierType over;
  bool operator==(const SentSwitch& other) const
  {
    return carrier == other.carrier && state == other.state && over == other.over;
  }
};

struct ContainerUnderTest
{
  explicit ContainerUnderTest(boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> sharedClock = {});
  ~ContainerUnderTest();

  // A carrier of that slot, added to the container.
  boost::shared_ptr<FakeContainerCarrier> AddCarrier(kxhelper::CarrierType type);
  // Runs everything the strand has queued, a few hops deep.
  void Settle();
  // Moves the clock and lets the strand run what the timers queued.
  void Advance(uint32_t seconds);
  // Sends this end's switch messages to the other end's container.
  void WireTo(ContainerUnderTest& peer);
  std::vector<SentSwitch> SentSwitches() const;
  // Runs the work on the strand and waits for it.
  void OnStrand(const std::function<void()>& work);

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock;
  boost::shared_ptr<FakeRemoteSession> session = boost::make_shared<FakeRemoteSession>();
  std::unique_ptr<kxdadivor::CarrierContainer> container;
};

// A deactivation state of the slot that allows re-establishing, with that end cause.
boost::shared_ptr<RecordingDeactivationState> ReestablishingState(kxhelper::CarrierType type, int32_t endCause = 1);

} // namespace DadiVorTests
