#include "Core/Network/DadiVor/Tests/CarrierContainerTestSupport.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierSwitch.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <future>

namespace DadiVorTests
{

ContainerUnderTest::ContainerUnderTest(boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> sharedClock)
  : clock(sharedClock ? sharedClock : boost::make_shared<zeliotest::ManualDeadlineTimerFactory>())
  , container(std::make_unique<kxdadivor::CarrierContainer>(*session, clock))
{
  session->SetCarrierContainer(container.get());
}

ContainerUnderTest::~ContainerUnderTest()
{
  // Cancelled waits hold the session until they have run.
  session->onSend = nullptr;
  container->Shutdown();
  Settle();
  clock->RunReady();
  Settle();
  session->SetCarrierContainer(nullptr);
  container.reset();
}

boost::shared_ptr<FakeContainerCarrier> ContainerUnderTest::AddCarrier(kxhelper::CarrierType type)
{
  const boost::shared_ptr<FakeContainerCarrier> carrier = FakeContainerCarrier::Create(session, type);
  container->Add(carrier);
  return carrier;
}

void ContainerUnderTest::OnStrand(const std::function<void()>& work)
{
  std::promise<void> done;
  session->GetStrand().Post([&done, &work]() {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void ContainerUnderTest::Settle()
{
  for (int hop = 0; hop < 4; ++hop)
    OnStrand([] {});
}

void ContainerUnderTest::Advance(uint32_t seconds)
{
  Settle();
  clock->Advance(boost::posix_time::seconds(seconds));
  Settle();
}

void ContainerUnderTest::WireTo(ContainerUnderTest& peer)
{
  kxdadivor::CarrierContainer* const other = peer.container.get();
  session->onSend = [other](const kxhelper::CCommand& command, kxhelper::CarrierType) {
    if (command.type == kxhelper::CMD_CARRIER_SWITCH)
      other->ProcessCarrierSwitch(command.GetData(), command.length);
  };
}

std::vector<SentSwitch> ContainerUnderTest::SentSwitches() const
{
  std::vector<SentSwitch> sent;
  for (const FakeRemoteSession::Sent& command : session->GetSent())
  {
    if (command.command.type != kxhelper::CMD_CARRIER_SWITCH)
      continue;
    const auto record = kxdadivor::ReadCarrierSwitch(command.command.GetData(), command.command.length);
    if (record)
      sent.push_back(SentSwitch{record->carrier, record->state, command.carrierType});
  }
  return sent;
}

boost::shared_ptr<RecordingDeactivationState> ReestablishingState(kxhelper::CarrierType type, int32_t endCause)
{
  const auto state = boost::make_shared<RecordingDeactivationState>(type);
  state->SetReestablishAllowed(true);
  state->SetEndCause(endCause);
  return state;
}

} // namespace DadiVorTests
