// The carrier switch protocol between two ends of a session: requests, answers, the 10-second
// limit, forced and local moves of the primary carrier, and the wire record.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierSwitch.h"
#include "Core/Network/DadiVor/Tests/CarrierContainerTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace DadiVorTests
{

using kxhelper::CarrierType;
using Switches = std::vector<SentSwitch>;

// Two ends on one clock, each with a router and a direct UDP carrier, whose switch messages
// reach each other.
struct SwitchPair
{
  SwitchPair()
  {
    a.WireTo(b);
    b.WireTo(a);
  }
  ~SwitchPair()
  {
    a.session->onSend = nullptr;
    b.session->onSend = nullptr;
  }
  void Settle()
  {
    for (int hop = 0; hop < 4; ++hop)
    {
      a.Settle();
      b.Settle();
    }
  }
  void Advance(uint32_t seconds)
  {
    Settle();
    clock->Advance(boost::posix_time::seconds(seconds));
    Settle();
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  ContainerUnderTest a{clock};
  ContainerUnderTest b{clock};
  boost::shared_ptr<FakeContainerCarrier> aRouter = a.AddCarrier(CarrierType::Router);
  boost::shared_ptr<FakeContainerCarrier> aUdp = a.AddCarrier(CarrierType::UdpToPartner);
  boost::shared_ptr<FakeContainerCarrier> bRouter = b.AddCarrier(CarrierType::Router);
  boost::shared_ptr<FakeContainerCarrier> bUdp = b.AddCarrier(CarrierType::UdpToPartner);
};

// Records the outcome of a switch callback: none until it is called.
struct Outcome
{
  kxdadivor::ICarrierContainer::DoneHandler Handler()
  {
    return [this](bool ok) {
      result = ok;
      ++calls;
    };
  }
  std::optional<bool> result;
  int calls = 0;
};

TEST(CarrierSwitch, TheRecordIsTwelveLittleEndianBytesAndShortDataIsNoRecord)
{
  const kxhelper::CCommand command = kxdadivor::MakeCarrierSwitchCommand(CarrierType::UdpToPartner, 3);
  EXPECT_EQ(command.type, kxhelper::CMD_CARRIER_SWITCH);
  ASSERT_EQ(command.length, 12u);
  const std::vector<unsigned char> bytes(command.GetData(), command.GetData() + command.length);
  EXPECT_EQ(bytes, (std::vector<unsigned char>{12, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
  const unsigned char foreign[] = {40, 0, 0xAB, 0xCD, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 99};
  const auto record = kxdadivor::ReadCarrierSwitch(foreign, sizeof(foreign));
  ASSERT_TRUE(record);
  EXPECT_EQ(static_cast<int32_t>(record->carrier), -2);
  EXPECT_EQ(record->state, 1);
  EXPECT_FALSE(kxdadivor::ReadCarrierSwitch(foreign, 11));
  EXPECT_FALSE(kxdadivor::ReadCarrierSwitch(nullptr, 12));
}

TEST(CarrierSwitch, ARequestedSwitchMovesBothEndsAndReportsSuccess)
{
  zeliotest::LogCapture log;
  SwitchPair pair;
  Outcome outcome;
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, outcome.Handler());
  pair.Settle();

  EXPECT_EQ(outcome.result, std::optional<bool>(true));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(pair.b.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(pair.a.SentSwitches(), (Switches{{CarrierType::UdpToPartner, 1, CarrierType::Router}}));
  EXPECT_EQ(pair.b.SentSwitches(), (Switches{{CarrierType::UdpToPartner, 2, CarrierType::Router}}));
  EXPECT_TRUE(log.Contains(L"CarrierContainer.SendCarrierSwitch: state=1, carrier=2"));
  EXPECT_TRUE(log.Contains(L"CarrierContainer.ProcessCarrierSwitch: state=2, carrier=2"));
  // Each end handed the old router carrier's state to its UDP carrier and released held commands.
  for (const auto& router : {pair.aRouter, pair.bRouter})
  {
    ASSERT_EQ(router->GivenStates().size(), 1u);
    EXPECT_EQ(router->GivenStates()[0]->DisclosedTo().size(), 1u);
  }
  EXPECT_EQ(pair.a.session->heldCommandsSent, 1);
  EXPECT_EQ(pair.b.session->heldCommandsSent, 1);

  // The way back, asked by b; the message still goes over the router carrier.
  Outcome back;
  pair.b.container->SwitchCarrier(CarrierType::Router, back.Handler());
  pair.Settle();
  EXPECT_EQ(back.result, std::optional<bool>(true));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(pair.b.SentSwitches().back(), (SentSwitch{CarrierType::Router, 1, CarrierType::Router}));
}

TEST(CarrierSwitch, BothEndsAskingAtOnceTimeOutAfterTenSecondsAndForceTheirTargets)
{
  zeliotest::LogCapture log;
  SwitchPair pair;
  Outcome first, second;
  // Both requests are on their way before either end hears the other's.
  pair.a.session->onSend = nullptr;
  pair.b.session->onSend = nullptr;
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, first.Handler());
  pair.b.container->SwitchCarrier(CarrierType::UdpToPartner, second.Handler());
  pair.Settle();
  pair.b.container->ProcessCarrierSwitch(pair.a.session->GetSent().back().command.GetData(), 12);
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Settle();
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(pair.a.SentSwitches().size(), 1u);
  EXPECT_EQ(pair.b.SentSwitches().size(), 1u);
  pair.Advance(9);
  EXPECT_FALSE(first.result);
  EXPECT_FALSE(log.Contains(L"CarrierContainer.CarrierSwitchTimeout"));
  pair.Advance(1);

  EXPECT_EQ(first.result, std::optional<bool>(true));
  EXPECT_EQ(second.result, std::optional<bool>(true));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(pair.b.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  int timeouts = 0;
  for (const std::wstring& text : log.Texts())
    timeouts += text == L"CarrierContainer.CarrierSwitchTimeout" ? 1 : 0;
  EXPECT_EQ(timeouts, 2);
  EXPECT_EQ(pair.a.SentSwitches().back(), (SentSwitch{CarrierType::UdpToPartner, 2, CarrierType::Router}));
  EXPECT_EQ(pair.b.SentSwitches().back(), (SentSwitch{CarrierType::UdpToPartner, 2, CarrierType::Router}));
}

TEST(CarrierSwitch, RequestsThatMayNotStartAreDroppedWithoutACallback)
{
  SwitchPair pair;
  Outcome forced, pending, second;
  pair.a.container->SetForcedCarrierType(CarrierType::Router);
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, forced.Handler());
  pair.Settle();
  EXPECT_TRUE(pair.a.SentSwitches().empty());

  // A second request while the first waits is dropped, even for another slot.
  pair.a.container->SetForcedCarrierType(CarrierType::None);
  pair.b.session->onSend = nullptr; // b answers nothing
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, pending.Handler());
  pair.a.container->SwitchCarrier(CarrierType::Router, second.Handler());
  pair.Settle();
  EXPECT_EQ(pair.a.SentSwitches(), (Switches{{CarrierType::UdpToPartner, 1, CarrierType::Router}}));
  pair.Advance(10);
  EXPECT_EQ(forced.calls, 0);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(pending.calls, 1);
}

TEST(CarrierSwitch, ARequestForThePrimarySlotIsAnsweredAtOnceWithoutActivating)
{
  SwitchPair pair;
  Outcome outcome;
  pair.a.container->SwitchCarrier(CarrierType::Router, outcome.Handler());
  pair.Settle();
  EXPECT_EQ(outcome.result, std::optional<bool>(true));
  EXPECT_EQ(pair.b.SentSwitches(), (Switches{{CarrierType::Router, 2, CarrierType::Router}}));
  EXPECT_EQ(pair.bRouter->activations, 0);
}

TEST(CarrierSwitch, ARefusalLeavesThePrimaryCarrierAndReportsFailure)
{
  zeliotest::LogCapture log;
  struct Case
  {
    const char* name;
    bool peerHasCarrier;
    bool peerActivates;
  };
  for (const Case& test : {Case{"no carrier", false, true}, Case{"activation fails", true, false}})
  {
    SwitchPair pair;
    if (!test.peerHasCarrier)
      pair.b.container->Remove(CarrierType::UdpToPartner, nullptr,
                               [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
    pair.bUdp->activates = test.peerActivates;
    Outcome outcome;
    pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, outcome.Handler());
    pair.Settle();
    EXPECT_EQ(outcome.result, std::optional<bool>(false)) << test.name;
    EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router) << test.name;
    EXPECT_EQ(pair.b.container->GetPrimaryCarrierType(), CarrierType::Router) << test.name;
    EXPECT_EQ(pair.b.SentSwitches(), (Switches{{CarrierType::UdpToPartner, 3, CarrierType::Router}})) << test.name;
    // The limit does not force a refused switch later.
    pair.Advance(10);
    EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router) << test.name;
    EXPECT_EQ(outcome.calls, 1) << test.name;
  }
  EXPECT_TRUE(log.Contains(L"CarrierContainer.ProcessCarrierSwitchRequest: carrier is NULL!"));
}

TEST(CarrierSwitch, AMoveThisEndRefusesAfterThePeerSwitchedIsReportedAsRefused)
{
  SwitchPair pair;
  Outcome outcome;
  pair.b.session->onSend = nullptr;
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, outcome.Handler());
  pair.Settle();
  // Meanwhile this end may only use the router carrier; the peer answers that it has switched.
  pair.a.container->SetForcedCarrierType(CarrierType::Router);
  pair.b.container->SendCarrierSwitch(CarrierType::UdpToPartner, 2);
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Settle();

  EXPECT_EQ(outcome.result, std::optional<bool>(false));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  // This end asks the peer back to its own primary carrier.
  EXPECT_EQ(pair.a.SentSwitches().back(), (SentSwitch{CarrierType::Router, 1, CarrierType::Router}));
}

TEST(CarrierSwitch, FinishedMessagesThatCannotBeFollowed)
{
  zeliotest::LogCapture log;
  SwitchPair pair;
  pair.b.session->onSend = nullptr;

  // No carrier for the slot: the pending switch is abandoned without its callback.
  Outcome abandoned;
  pair.a.container->Remove(CarrierType::UdpToPartner, nullptr, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, abandoned.Handler());
  pair.Settle();
  pair.b.container->SendCarrierSwitch(CarrierType::UdpToPartner, 2);
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Advance(10);
  EXPECT_EQ(abandoned.calls, 0);
  EXPECT_TRUE(log.Contains(L"CarrierContainer.ProcessCarrierSwitchFinished: carrier is NULL!"));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);

  // A carrier that cannot be activated: false, and the peer is asked back.
  const auto udp = pair.a.AddCarrier(CarrierType::UdpToPartner);
  udp->activates = false;
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Settle();
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(pair.a.SentSwitches().back(), (SentSwitch{CarrierType::Router, 1, CarrierType::Router}));
}

TEST(CarrierSwitch, ThePeerCannotMakeTheUdpToRouterCarrierPrimary)
{
  ContainerUnderTest end;
  end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::UdpToRouter);
  for (const int32_t state : {1, 2})
  {
    const kxhelper::CCommand command = kxdadivor::MakeCarrierSwitchCommand(CarrierType::UdpToRouter, state);
    end.container->ProcessCarrierSwitch(command.GetData(), command.length);
    end.Settle();
    EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router) << state;
  }
  EXPECT_EQ(end.SentSwitches(), (Switches{{CarrierType::UdpToRouter, 3, CarrierType::Router}}));
}

TEST(CarrierSwitch, InvalidStatesAndShortMessagesChangeNothing)
{
  zeliotest::LogCapture log;
  SwitchPair pair;
  for (const int32_t state : {0, 4, -1})
  {
    const kxhelper::CCommand command = kxdadivor::MakeCarrierSwitchCommand(CarrierType::UdpToPartner, state);
    pair.a.container->ProcessCarrierSwitch(command.GetData(), command.length);
  }
  const kxhelper::CCommand request = kxdadivor::MakeCarrierSwitchCommand(CarrierType::UdpToPartner, 1);
  pair.a.container->ProcessCarrierSwitch(request.GetData(), 11);
  pair.Settle();
  EXPECT_TRUE(log.Contains(L"CarrierContainer.ProcessCarrierSwitch: invalid state 4"));
  EXPECT_TRUE(pair.a.SentSwitches().empty());
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
}

TEST(CarrierSwitch, AFinishedForAnotherSlotDuringAMoveOnlyLogs)
{
  zeliotest::LogCapture log;
  SwitchPair pair;
  pair.a.OnStrand([&] { pair.a.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  pair.b.session->onSend = nullptr;
  Outcome outcome;
  pair.aUdp->holdDeactivation = true;
  pair.a.container->SwitchCarrier(CarrierType::Router, outcome.Handler());
  pair.Settle();
  pair.Advance(10); // the limit forces the move to the router; the UDP carrier holds its state
  ASSERT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Transitioning);
  pair.b.container->SendCarrierSwitch(CarrierType::UdpToPartner, 2);
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Settle();
  EXPECT_TRUE(log.Contains(L"CarrierContainer.ProcessCarrierSwitchFinished: server and client are switching to "
                           L"different carriers 2 and 1"));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Transitioning);
  pair.a.OnStrand([&] { pair.aUdp->DeliverDeactivationState(); });
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(outcome.result, std::optional<bool>(true));
}

TEST(CarrierSwitch, SetPrimaryCarrierOutcomes)
{
  ContainerUnderTest end;
  std::vector<bool> results;
  const auto record = [&](bool ok) { results.push_back(ok); };
  // Neither old carrier nor stored state nor new carrier.
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, record); });
  // Already primary.
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::Router, record); });
  // No old carrier, but a new one: moves at once.
  const auto udp = end.AddCarrier(CarrierType::UdpToPartner);
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, record); });
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  // While moving.
  const auto router = end.AddCarrier(CarrierType::Router);
  udp->holdDeactivation = true;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::Router, record); });
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, record); });
  end.OnStrand([&] { udp->DeliverDeactivationState(); });
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, false, true}));
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router);
  // A local move tells the peer nothing.
  EXPECT_TRUE(end.SentSwitches().empty());
  (void)router;
}

TEST(CarrierSwitch, AMoveWhoseTargetVanishedKeepsTheOldPrimaryAndReportsFailure)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::UdpToPartner);
  router->holdDeactivation = true;
  std::optional<bool> result;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [&](bool ok) { result = ok; }); });
  end.container->Remove(CarrierType::UdpToPartner, nullptr, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  end.OnStrand([&] { router->DeliverDeactivationState(); });
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(end.session->heldCommandsSent, 1);
  EXPECT_TRUE(router->GivenStates()[0]->DisclosedTo().empty());
}

TEST(CarrierSwitch, AMoveWhoseOldCarrierNeverGivesItsStateEndsAtTheLimit)
{
  zeliotest::LogCapture log;
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::UdpToPartner);
  router->holdDeactivation = true;
  Outcome outcome;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, outcome.Handler()); });
  end.Advance(9);
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Transitioning);
  end.Advance(1);
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(outcome.result, std::optional<bool>(true));
  // The late state changes nothing and reports nothing twice.
  end.OnStrand([&] { router->DeliverDeactivationState(); });
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(router->GivenStates()[0]->DisclosedTo().empty());
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
}

TEST(CarrierSwitch, TheLimitWithTheTargetGoneKeepsTheRouterCarrierAndReportsFailure)
{
  ContainerUnderTest end;
  end.AddCarrier(CarrierType::Router);
  end.AddCarrier(CarrierType::UdpToPartner);
  Outcome outcome;
  end.container->SwitchCarrier(CarrierType::UdpToPartner, outcome.Handler());
  end.Settle();
  end.container->Remove(CarrierType::UdpToPartner, nullptr, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  end.Advance(10);
  EXPECT_EQ(outcome.result, std::optional<bool>(false));
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(end.SentSwitches().back(), (SentSwitch{CarrierType::Router, 2, CarrierType::Router}));
  // Nothing is held: a new request goes out.
  end.container->SwitchCarrier(CarrierType::UdpToPartner, nullptr);
  end.Settle();
  EXPECT_EQ(end.SentSwitches().back(), (SentSwitch{CarrierType::UdpToPartner, 1, CarrierType::Router}));
}

TEST(CarrierSwitch, AForcedMoveTellsThePeerAndHoldsOwnRequestsUntilThePeerAnswers)
{
  SwitchPair pair;
  pair.a.OnStrand([&] { pair.a.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  pair.b.OnStrand([&] { pair.b.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  pair.a.session->onSend = nullptr;
  Outcome forced;
  const auto state = boost::make_shared<RecordingDeactivationState>(CarrierType::UdpToPartner);
  pair.a.container->ForceCarrier(CarrierType::Router, forced.Handler(), state);
  pair.Settle();
  EXPECT_EQ(forced.result, std::optional<bool>(true));
  EXPECT_EQ(pair.a.container->GetPrimaryCarrierType(), CarrierType::Router);
  EXPECT_EQ(pair.a.SentSwitches(), (Switches{{CarrierType::Router, 2, CarrierType::Router}}));
  // The UDP carrier was still there: its own state went to the router carrier.
  ASSERT_EQ(pair.aUdp->GivenStates().size(), 1u);
  EXPECT_EQ(pair.aUdp->GivenStates()[0]->DisclosedTo(),
            (std::vector<boost::shared_ptr<kxdadivor::Carrier>>{pair.aRouter}));

  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, nullptr);
  pair.Settle();
  EXPECT_EQ(pair.a.SentSwitches().size(), 1u);
  // The peer's answer ends the hold.
  pair.b.container->SendCarrierSwitch(CarrierType::Router, 3);
  pair.a.container->ProcessCarrierSwitch(pair.b.session->GetSent().back().command.GetData(), 12);
  pair.Settle();
  pair.a.container->SwitchCarrier(CarrierType::UdpToPartner, nullptr);
  pair.Settle();
  EXPECT_EQ(pair.a.SentSwitches().back(), (SentSwitch{CarrierType::UdpToPartner, 1, CarrierType::Router}));
}

TEST(CarrierSwitch, ForcingTheCarrierThatIsAlreadyPrimaryHandsItNothing)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  Outcome outcome;
  end.container->ForceCarrier(CarrierType::Router, outcome.Handler(), nullptr);
  end.Settle();
  EXPECT_EQ(outcome.result, std::optional<bool>(true));
  EXPECT_TRUE(router->GivenStates().empty());
  EXPECT_EQ(end.SentSwitches(), (Switches{{CarrierType::Router, 2, CarrierType::Router}}));
}

TEST(CarrierSwitch, ACarrierThatCannotTakeOverAStateGetsNoneInALocalMove)
{
  ContainerUnderTest end;
  const auto router = end.AddCarrier(CarrierType::Router);
  const auto udp = end.AddCarrier(CarrierType::UdpToPartner);
  udp->takesOverState = false;
  Outcome outcome;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, outcome.Handler()); });
  EXPECT_EQ(outcome.result, std::optional<bool>(true));
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  ASSERT_EQ(router->GivenStates().size(), 1u);
  EXPECT_TRUE(router->GivenStates()[0]->DisclosedTo().empty());
}

TEST(CarrierSwitch, AForcedMoveThatOvertakesAPendingLocalMoveEndsItRefused)
{
  ContainerUnderTest end;
  end.AddCarrier(CarrierType::Router);
  const auto udp = end.AddCarrier(CarrierType::UdpToPartner);
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::UdpToPartner, [](bool) {}); });
  udp->holdDeactivation = true;
  Outcome local, forced;
  end.OnStrand([&] { end.container->SetPrimaryCarrier(CarrierType::Router, local.Handler()); });
  ASSERT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Transitioning);
  end.container->ForceCarrier(CarrierType::UdpToPartner, forced.Handler(), nullptr);
  end.Settle();
  EXPECT_EQ(forced.result, std::optional<bool>(true));
  EXPECT_EQ(local.result, std::optional<bool>(false));
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  // The late state of the overtaken move changes nothing; neither does its limit.
  end.OnStrand([&] { udp->DeliverDeactivationState(); });
  end.Advance(10);
  EXPECT_EQ(local.calls, 1);
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
}

} // namespace DadiVorTests
