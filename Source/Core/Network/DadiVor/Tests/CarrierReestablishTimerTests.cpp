// Re-establishing an ended carrier: which ended carriers get a timer, the waits of 10, 130, 250
// and 370 seconds on the manual clock, and when a timer stops asking.
#include "Core/Network/DadiVor/Carrier/CarrierReestablishTimer.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tests/CarrierContainerTestSupport.h"

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxhelper::CarrierType;
using Requests = std::vector<std::pair<CarrierType, bool>>;

TEST(CarrierReestablishTimer, OnlyAnEndedCarrierThatAllowsItGetsATimer)
{
  ContainerUnderTest end;
  struct Case
  {
    const char* name;
    uint32_t attempt;
    bool hasState;
    bool allowed;
    int32_t endCause;
    bool settingOn;
    bool expectTimer;
  };
  const Case cases[] = {
      {"first attempt", 0, true, true, 1, true, true},     {"last attempt", 3, true, true, 2, true, true},
      {"attempts used up", 4, true, true, 1, true, false}, {"no state", 0, false, true, 1, true, false},
      {"not allowed", 0, true, false, 1, true, false},     {"no end cause", 0, true, true, 0, true, false},
      {"setting off", 0, true, true, 1, false, false},
  };
  for (const Case& test : cases)
  {
    const auto settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
    settings->SetBool(L"ReestablishCarrier", test.settingOn);
    kxdadivor::SetAsioSettings(settings);
    boost::shared_ptr<RecordingDeactivationState> state;
    if (test.hasState)
    {
      state = ReestablishingState(CarrierType::UdpToPartner, test.endCause);
      state->SetReestablishAllowed(test.allowed);
    }
    const auto timer = kxdadivor::CarrierReestablishTimer::Create(test.attempt, state, CarrierType::UdpToPartner,
                                                                  *end.session, *end.clock);
    EXPECT_EQ(static_cast<bool>(timer), test.expectTimer) << test.name;
    kxdadivor::SetAsioSettings(boost::shared_ptr<kxdadivor::AsioSettings>());
  }
  end.clock->RunReady();
  EXPECT_EQ(end.clock->PendingWaitCount(), 0u);
}

TEST(CarrierReestablishTimer, AsksFourTimesAfterTheGrowingWaitsThenStops)
{
  ContainerUnderTest end;
  const auto timer = kxdadivor::CarrierReestablishTimer::Create(0, ReestablishingState(CarrierType::UdpToPartner),
                                                                CarrierType::UdpToPartner, *end.session, *end.clock);
  ASSERT_TRUE(timer);
  const Requests one{{CarrierType::UdpToPartner, true}};
  size_t expected = 0;
  for (const uint32_t wait : {10u, 130u, 250u, 370u})
  {
    end.Advance(wait - 1);
    EXPECT_EQ(end.session->GetRequestedCarriers().size(), expected) << "before the wait of " << wait << " s";
    end.Advance(1);
    ++expected;
    ASSERT_EQ(end.session->GetRequestedCarriers().size(), expected) << "after the wait of " << wait << " s";
    EXPECT_EQ(end.session->GetRequestedCarriers().back(), one.front());
  }
  end.Advance(10000);
  EXPECT_EQ(end.session->GetRequestedCarriers().size(), 4u);
  EXPECT_EQ(end.clock->PendingWaitCount(), 0u);
}

TEST(CarrierReestablishTimer, TheLastAttemptWaits370SecondsAndAsksOnce)
{
  ContainerUnderTest end;
  const auto timer = kxdadivor::CarrierReestablishTimer::Create(3, ReestablishingState(CarrierType::UdpToRouter),
                                                                CarrierType::UdpToRouter, *end.session, *end.clock);
  end.Advance(369);
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());
  end.Advance(1);
  EXPECT_EQ(end.session->GetRequestedCarriers(), (Requests{{CarrierType::UdpToRouter, true}}));
  end.Advance(10000);
  EXPECT_EQ(end.session->GetRequestedCarriers().size(), 1u);
}

TEST(CarrierReestablishTimer, StopsWhenTheSessionHasTheCarrierOrAllCarriersEnd)
{
  for (const bool carrierArrives : {true, false})
  {
    ContainerUnderTest end;
    const auto timer = kxdadivor::CarrierReestablishTimer::Create(0, ReestablishingState(CarrierType::UdpToPartner),
                                                                  CarrierType::UdpToPartner, *end.session, *end.clock);
    end.Advance(10);
    ASSERT_EQ(end.session->GetRequestedCarriers().size(), 1u);
    // Between two expiries: the next expiry finds the carrier (or the ending session) and stops.
    if (carrierArrives)
      end.AddCarrier(CarrierType::UdpToPartner);
    else
      end.session->allCarriersEnding = true;
    end.Advance(130);
    EXPECT_EQ(end.session->GetRequestedCarriers().size(), 1u) << carrierArrives;
    EXPECT_EQ(end.clock->PendingWaitCount(), 0u) << carrierArrives;
  }
}

TEST(CarrierReestablishTimer, ACancelledOrDestroyedTimerNeverAsks)
{
  ContainerUnderTest end;
  auto cancelled = kxdadivor::CarrierReestablishTimer::Create(0, ReestablishingState(CarrierType::UdpToPartner),
                                                              CarrierType::UdpToPartner, *end.session, *end.clock);
  auto destroyed = kxdadivor::CarrierReestablishTimer::Create(0, ReestablishingState(CarrierType::UdpToRouter),
                                                              CarrierType::UdpToRouter, *end.session, *end.clock);
  cancelled->Cancel();
  destroyed.reset();
  end.Advance(1000);
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());
}

} // namespace DadiVorTests
