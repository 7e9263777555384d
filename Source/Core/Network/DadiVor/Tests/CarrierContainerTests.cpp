// The carrier container: slots and selectors, adding and removing carriers, the deactivation
// states and re-establish timers it keeps for ended carriers, its statistics queries and its
// shutdown.
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/Tests/CarrierContainerTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxhelper::CarrierType;

namespace
{
CarrierType ContainerSelector(int32_t value)
{
  return static_cast<CarrierType>(value);
}
} // namespace

TEST(CarrierContainer, SelectorsResolveAgainstThePrimaryCarrier)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const auto partner = end.AddCarrier(CarrierType::UdpToPartner);
  kxdadivor::CarrierContainer& container = *end.container;

  struct Case
  {
    int32_t type;
    boost::shared_ptr<kxdadivor::ICarrier> expected;
  };
  const Case withRouterPrimary[] = {
      {1, router},    {2, partner},   {3, nullptr},    {0, nullptr},    {-1, nullptr},   {4, nullptr},
      {1000, router}, {1003, router}, {1001, partner}, {1002, nullptr}, {1005, nullptr},
  };
  for (const Case& test : withRouterPrimary)
    EXPECT_EQ(container.SelectCarrier(ContainerSelector(test.type)), test.expected) << test.type;
  // GetCarrier never resolves a selector.
  EXPECT_EQ(container.GetCarrier(CarrierType::PrimaryCarrier), nullptr);
  EXPECT_EQ(container.GetPassiveCarrierType(), CarrierType::UdpToPartner);

  bool moved = false;
  end.OnStrand([&] { container.SetPrimaryCarrier(CarrierType::UdpToPartner, [&](bool ok) { moved = ok; }); });
  ASSERT_TRUE(moved);
  const Case withPartnerPrimary[] = {{1000, partner}, {1003, partner}, {1001, router}, {1004, partner}};
  for (const Case& test : withPartnerPrimary)
    EXPECT_EQ(container.SelectCarrier(ContainerSelector(test.type)), test.expected) << test.type;
  EXPECT_EQ(container.GetPassiveCarrierType(), CarrierType::Router);
}

TEST(CarrierContainer, SelectorsThrowWhileThePrimaryCarrierMovesAndSlotsDoNot)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::UdpToPartner);
  router->holdDeactivation = true;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  ASSERT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Transitioning);

  for (const CarrierType selector : {CarrierType::PrimaryCarrier, CarrierType::PassiveCarrier, CarrierType::BestCarrier,
                                     CarrierType::PreferLossy, CarrierType::Transitioning})
    EXPECT_THROW(end.container->SelectCarrier(selector), kxdadivor::CarrierTransistioningException);
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::Router), router);
  EXPECT_EQ(end.container->GetPassiveCarrierType(), CarrierType::Router);

  end.OnStrand([&] { router->DeliverDeactivationState(); });
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
}

TEST(CarrierContainer, PreferLossyTakesAnEstablishedUdpToRouterCarrierOrTriggersOneOnce)
{
  zeliotest::LogCapture log;
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const std::wstring trigger =
      L"CarrierContainer[" + std::to_wstring(end.session->GetRemoteSessionNumber()) + L"]: trigger UdpToRouter carrier";

  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), router);
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), router);
  end.Settle();
  EXPECT_EQ(end.session->GetRequestedCarriers(),
            (std::vector<std::pair<CarrierType, bool>>{{CarrierType::UdpToRouter, true}}));
  int triggers = 0;
  for (const std::wstring& text : log.Texts())
    triggers += text == trigger ? 1 : 0;
  EXPECT_EQ(triggers, 1);

  const auto lossy = end.AddCarrier(CarrierType::UdpToRouter);
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), lossy);
  lossy->established = false;
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), router);
  end.Settle();
  EXPECT_EQ(end.session->GetRequestedCarriers().size(), 1u);
}

TEST(CarrierContainer, AUdpToRouterCarrierThatIsNotAllowedIsNeverTriggered)
{
  zeliotest::LogCapture log;
  ContainerUnderTest end;
  end.session->udpToRouterAllowed = false;
  const auto router = end.AddCarrier(CarrierType::Router);
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), router);
  end.session->udpToRouterAllowed = true;
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PreferLossy), router);
  end.Settle();
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());
  EXPECT_FALSE(log.ContainsSubstring(L"trigger UdpToRouter carrier"));
}

TEST(CarrierContainer, AddKeepsTheFirstCarrierOfASlotAndRefusesWhatIsNoCarrier)
{
  ContainerUnderTest end;
  const auto first = end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::Router);
  end.container->Add(boost::make_shared<FakeCarrier>(end.session));
  EXPECT_EQ(end.container->GetCarrier(CarrierType::Router), first);
  EXPECT_EQ(end.container->GetCarriers().size(), 1u);
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router);
}

TEST(CarrierContainer, CountsAndListsOnlyCarriersThatAreNotEnding)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const auto partner = end.AddCarrier(CarrierType::UdpToPartner);
  const auto lossy = end.AddCarrier(CarrierType::UdpToRouter);
  lossy->usable = false;
  EXPECT_EQ(end.container->CountUsableCarriers(), 2u);
  partner->ending = true;
  EXPECT_EQ(end.container->CountUsableCarriers(), 1u);
  EXPECT_EQ(end.container->GetActiveCarriers(), (kxdadivor::ICarrierContainer::Carriers{router, lossy}));
  EXPECT_EQ(end.container->GetCarriers(), (kxdadivor::ICarrierContainer::Carriers{router, partner, lossy}));
  EXPECT_FALSE(end.container->IsCarrierActive(CarrierType::UdpToPartner));
  EXPECT_TRUE(end.container->IsCarrierActive(CarrierType::Router));
}

TEST(CarrierContainer, RemovingAnEmptySlotKeepsTheStateAndReportsNoCarrier)
{
  ContainerUnderTest end;
  const auto state = ReestablishingState(CarrierType::UdpToPartner);
  int calls = 0;
  boost::shared_ptr<kxdadivor::ICarrier> removed = end.AddCarrier(CarrierType::Router);
  end.container->Remove(CarrierType::UdpToPartner, state, [&](const boost::shared_ptr<kxdadivor::ICarrier>& carrier) {
    removed = carrier;
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(removed, nullptr);
  EXPECT_EQ(end.container->GetDeactivationState(CarrierType::UdpToPartner), state);
  EXPECT_EQ(end.container->GetDeactivationStates().size(), 1u);
  EXPECT_EQ(end.container->GetUdpToPartnerReestablishCount(), 1u);
  end.Advance(10);
  EXPECT_EQ(end.session->GetRequestedCarriers().size(), 1u);
}

TEST(CarrierContainer, RemovingThePrimaryUdpCarrierFirstMovesTheTrafficToTheRouterCarrier)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const auto partner = end.AddCarrier(CarrierType::UdpToPartner);
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  ASSERT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);

  const auto state = boost::make_shared<RecordingDeactivationState>(CarrierType::UdpToPartner);
  boost::shared_ptr<kxdadivor::ICarrier> removed;
  bool onStrand = false;
  CarrierType primaryWhenDone = CarrierType::None;
  end.OnStrand([&] {
    end.container->Remove(CarrierType::UdpToPartner, state, [&](const boost::shared_ptr<kxdadivor::ICarrier>& carrier) {
      removed = carrier;
      onStrand = end.session->GetStrand().RunningInThisThread();
      primaryWhenDone = end.container->GetPrimaryCarrierType();
    });
    // The move runs later on the strand; until then the slot is kept.
    EXPECT_EQ(end.container->GetCarrier(CarrierType::UdpToPartner), partner);
  });
  end.Settle();
  EXPECT_EQ(removed, partner);
  EXPECT_TRUE(onStrand);
  EXPECT_EQ(primaryWhenDone, CarrierType::Router);
  EXPECT_EQ(end.container->GetCarrier(CarrierType::UdpToPartner), nullptr);
  EXPECT_EQ(state->DisclosedTo(), (std::vector<boost::shared_ptr<kxdadivor::Carrier>>{router}));
  EXPECT_GE(router->activations, 1);
  EXPECT_EQ(end.SentSwitches(), (std::vector<SentSwitch>{{CarrierType::Router, 2, CarrierType::Router}}));
}

TEST(CarrierContainer, AnEndCauseOfTwoResetsTheAttemptsOtherwiseASlotGetsFourTimers)
{
  ContainerUnderTest end;
  const auto remove = [&](int32_t endCause) {
    end.container->Remove(CarrierType::UdpToPartner, ReestablishingState(CarrierType::UdpToPartner, endCause),
                          [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  };
  for (uint32_t count = 1; count <= 4; ++count)
  {
    remove(1);
    EXPECT_EQ(end.container->GetUdpToPartnerReestablishCount(), count);
  }
  // Attempts used up: no fifth timer, and the fourth was replaced.
  remove(1);
  EXPECT_EQ(end.container->GetUdpToPartnerReestablishCount(), 4u);
  end.Advance(10000);
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());

  // Adding a carrier does not reset the count; an end cause of 2 does, with the shortest wait.
  end.AddCarrier(CarrierType::UdpToPartner);
  EXPECT_EQ(end.container->GetUdpToPartnerReestablishCount(), 4u);
  end.container->Remove(CarrierType::UdpToPartner, ReestablishingState(CarrierType::UdpToPartner, 2),
                        [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  EXPECT_EQ(end.container->GetUdpToPartnerReestablishCount(), 1u);
  end.Advance(10);
  EXPECT_EQ(end.session->GetRequestedCarriers().size(), 1u);
}

TEST(CarrierContainer, AddingACarrierCancelsItsSlotsReestablishTimerAndDropsTheState)
{
  ContainerUnderTest end;
  end.container->Remove(CarrierType::UdpToPartner, ReestablishingState(CarrierType::UdpToPartner),
                        [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  end.AddCarrier(CarrierType::UdpToPartner);
  EXPECT_EQ(end.container->GetDeactivationState(CarrierType::UdpToPartner), nullptr);
  end.Advance(1000);
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());
}

TEST(CarrierContainer, ShutdownStopsTheTimersAndClearsTheStatesButKeepsTheCarriers)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const auto state = ReestablishingState(CarrierType::UdpToPartner);
  end.container->Remove(CarrierType::UdpToPartner, state, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  end.container->Shutdown();
  EXPECT_EQ(state->cleared, 1);
  EXPECT_EQ(end.container->GetCarrier(CarrierType::Router), router);
  end.Advance(1000);
  EXPECT_TRUE(end.session->GetRequestedCarriers().empty());
}

TEST(CarrierContainer, StatisticsComeFromTheLiveCarrierElseFromTheStoredState)
{
  ContainerUnderTest end;
  const auto nothing = [](const boost::shared_ptr<kxdadivor::ICarrier>&) {};
  EXPECT_EQ(end.container->GetUdpToRouterState(), 0u);
  EXPECT_FALSE(end.container->GetMainCarrierTransport(CarrierType::PrimaryCarrier));

  const auto router = end.AddCarrier(CarrierType::Router);
  const auto partner = end.AddCarrier(CarrierType::UdpToPartner);
  partner->transport = kxdadivor::CarrierTransport::UDP;
  const auto lossy = end.AddCarrier(CarrierType::UdpToRouter);
  EXPECT_EQ(end.container->GetUdpToRouterState(), 2u);

  // Equal seconds: the primary question names the router slot, any other the UDP slot.
  EXPECT_TRUE(end.container->GetMainCarrierTransport(CarrierType::PrimaryCarrier) == kxdadivor::CarrierTransport::Tcp);
  EXPECT_TRUE(end.container->GetMainCarrierTransport(CarrierType::PassiveCarrier) == kxdadivor::CarrierTransport::UDP);
  partner->activeSeconds = 5;
  EXPECT_TRUE(end.container->GetMainCarrierTransport(CarrierType::PrimaryCarrier) == kxdadivor::CarrierTransport::UDP);
  EXPECT_TRUE(end.container->GetMainCarrierTransport(CarrierType::None) == kxdadivor::CarrierTransport::Tcp);

  // A removed carrier's seconds add up in its slot; its state answers for the transport.
  router->activeSeconds = 7;
  const auto routerState = boost::make_shared<RecordingDeactivationState>(CarrierType::Router);
  routerState->SetTransport(kxdadivor::CarrierTransport::Port443);
  end.container->Remove(CarrierType::Router, routerState, nothing);
  end.Settle();
  EXPECT_EQ(router->activeTimerStops, 1);
  EXPECT_EQ(end.container->GetCarrierActiveSeconds(CarrierType::Router), 7u);
  EXPECT_TRUE(end.container->GetMainCarrierTransport(CarrierType::PrimaryCarrier) ==
              kxdadivor::CarrierTransport::Port443);

  for (const int32_t endCause : {1, 2, 0})
  {
    end.AddCarrier(CarrierType::UdpToRouter);
    const auto lossyState = boost::make_shared<RecordingDeactivationState>(CarrierType::UdpToRouter);
    lossyState->SetEndCause(endCause);
    end.container->Remove(CarrierType::UdpToRouter, lossyState, nothing);
    EXPECT_EQ(end.container->GetUdpToRouterState(), endCause == 1 ? 1u : 2u) << endCause;
  }
  (void)lossy;
}

TEST(CarrierContainer, ResolvesTheBestCarrierByTheCallersWish)
{
  EXPECT_EQ(kxdadivor::ResolveCarrierType(CarrierType::BestCarrier, true), CarrierType::PreferLossy);
  EXPECT_EQ(kxdadivor::ResolveCarrierType(CarrierType::BestCarrier, false), CarrierType::PrimaryCarrier);
  EXPECT_EQ(kxdadivor::ResolveCarrierType(CarrierType::UdpToRouter, true), CarrierType::UdpToRouter);
}

TEST(CarrierContainer, TheForcedCarrierTypeRestrictsWhatMayBecomePrimary)
{
  ContainerUnderTest end;
  EXPECT_TRUE(end.container->IsCarrierTypeAllowed(CarrierType::UdpToPartner));
  end.container->SetForcedCarrierType(CarrierType::Router);
  EXPECT_FALSE(end.container->IsCarrierTypeAllowed(CarrierType::UdpToPartner));
  EXPECT_TRUE(end.container->IsCarrierTypeAllowed(CarrierType::Router));
  end.container->SetForcedCarrierType(CarrierType::None);
  EXPECT_TRUE(end.container->IsCarrierTypeAllowed(CarrierType::UdpToPartner));
}

} // namespace DadiVorTests
