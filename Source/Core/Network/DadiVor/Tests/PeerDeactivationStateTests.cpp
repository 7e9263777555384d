// What the peer reports about an ended carrier (CMD_UDP_FLUSHSENDBUFFER) and the switch to UDP
// that drops the router carrier for legacy clients.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Tests/CarrierContainerTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxhelper::CarrierType;

namespace
{
const kxhelper::CCommand& FlushCommand()
{
  static const unsigned char payload[] = {1, 2, 3};
  static const kxhelper::CCommand command(kxhelper::CMD_UDP_FLUSHSENDBUFFER, payload, sizeof(payload));
  return command;
}
} // namespace

TEST(PeerDeactivationState, ALiveCarrierGivesAFreshStateThatTakesThePeersCommand)
{
  ContainerUnderTest end;
  end.AddCarrier(CarrierType::Router);
  const auto udp = end.AddCarrier(CarrierType::UdpToPartner);
  end.container->ProcessRemoteDeactivationState(FlushCommand(), CarrierType::UdpToPartner);
  end.Settle();
  ASSERT_EQ(udp->GivenStates().size(), 1u);
  EXPECT_EQ(udp->GivenStates()[0]->RemoteCommandTypes(), (std::vector<uint16_t>{kxhelper::CMD_UDP_FLUSHSENDBUFFER}));
  EXPECT_EQ(end.container->GetCarrier(CarrierType::UdpToPartner), udp);
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router);
}

TEST(PeerDeactivationState, WithoutACarrierTheStoredStateTakesItAndWithoutEitherItIsLogged)
{
  zeliotest::LogCapture log;
  ContainerUnderTest end;
  end.container->ProcessRemoteDeactivationState(FlushCommand(), CarrierType::UdpToPartner);
  end.Settle();
  EXPECT_TRUE(log.Contains(L"CarrierContainer[" + std::to_wstring(end.session->GetRemoteSessionNumber()) +
                           L"]::ProcessRemoteDeactivationState: no carrier deactivation state for carrier "
                           L"'UdpToPartner'"));

  const auto state = boost::make_shared<RecordingDeactivationState>(CarrierType::UdpToPartner);
  end.container->Remove(CarrierType::UdpToPartner, state, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  end.container->ProcessRemoteDeactivationState(FlushCommand(), CarrierType::UdpToPartner);
  end.Settle();
  EXPECT_EQ(state->RemoteCommandTypes(), (std::vector<uint16_t>{kxhelper::CMD_UDP_FLUSHSENDBUFFER}));

  // A slot the peer cannot name is never looked at.
  end.container->ProcessRemoteDeactivationState(FlushCommand(), static_cast<CarrierType>(77));
  end.Settle();
  EXPECT_TRUE(log.ContainsSubstring(L"for carrier '\?\?\?'"));
}

TEST(PeerDeactivationState, SwitchingToUdpEndsTheRouterCarrierAfterTheMove)
{
  for (const bool stop : {true, false})
  {
    ContainerUnderTest end;
    const auto router = end.AddCarrier(CarrierType::Router);
    const auto udp = end.AddCarrier(CarrierType::UdpToPartner);
    end.OnStrand([&] { end.container->ProcessDisconnectSwitchToUDP(stop); });
    end.Settle();
    EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner) << stop;
    EXPECT_EQ(udp->activations, 1) << stop;
    EXPECT_EQ(router->stopReason, stop ? 14 : -1) << stop;
    EXPECT_EQ(router->endedGracefully, stop ? -1 : 1) << stop;
    EXPECT_EQ(router->markedForSwitch, stop ? 0 : 1) << stop;
    // The router carrier's state went to the UDP carrier; the peer is told nothing.
    EXPECT_EQ(router->GivenStates()[0]->DisclosedTo(), (std::vector<boost::shared_ptr<kxdadivor::Carrier>>{udp}));
    EXPECT_TRUE(end.SentSwitches().empty());
  }
}

TEST(PeerDeactivationState, TheRouterCarrierStaysWhenTheSwitchToUdpCannotHappen)
{
  zeliotest::LogCapture log;
  enum class Why
  {
    NoUdpCarrier,
    ActivationFails,
    MoveRefused,
  };
  for (const Why why : {Why::NoUdpCarrier, Why::ActivationFails, Why::MoveRefused})
  {
    ContainerUnderTest end;
    const auto router = end.AddCarrier(CarrierType::Router);
    if (why != Why::NoUdpCarrier)
      end.AddCarrier(CarrierType::UdpToPartner)->activates = why != Why::ActivationFails;
    if (why == Why::MoveRefused)
      end.container->SetForcedCarrierType(CarrierType::Router);
    end.OnStrand([&] { end.container->ProcessDisconnectSwitchToUDP(false); });
    end.Settle();
    const int index = static_cast<int>(why);
    EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::Router) << index;
    EXPECT_EQ(router->stopReason, -1) << index;
    EXPECT_EQ(router->endedGracefully, -1) << index;
    EXPECT_EQ(end.container->GetCarrier(CarrierType::Router), router) << index;
  }
  EXPECT_TRUE(log.Contains(L"CarrierContainer::ProcessDisconnectSwitchToUDP: UdpCarrier is NULL"));
}

TEST(PeerDeactivationState, TheSwitchToUdpDrivesRealCarriers)
{
  ContainerUnderTest end;
  TestStreamCarrier::Options routerOptions;
  TestStreamCarrier::Options udpOptions;
  udpOptions.carrierType = CarrierType::UdpToPartner;
  const auto router = TestStreamCarrier::Create(end.session, routerOptions, end.clock);
  const auto udp = TestStreamCarrier::Create(end.session, udpOptions, end.clock);
  end.container->Add(router);
  end.container->Add(udp);
  end.OnStrand([&] { end.container->ProcessDisconnectSwitchToUDP(true); });
  end.Settle();
  EXPECT_EQ(end.container->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_TRUE(router->IsStopping() || router->IsEnding());
  EXPECT_FALSE(udp->IsStopping() || udp->IsEnding());
  // The ended router carrier leaves its state in its place; the UDP carrier carries on.
  router->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  end.Settle();
  for (const FakeRemoteSession::Ended& ended : end.session->GetEnded())
    end.container->Remove(ended.carrierType, ended.state, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
  EXPECT_EQ(end.container->GetCarrier(CarrierType::Router), nullptr);
  ASSERT_TRUE(end.container->GetDeactivationState(CarrierType::Router));
  EXPECT_TRUE(end.container->GetDeactivationState(CarrierType::Router)->GetTransport() ==
              kxdadivor::CarrierTransport::Tcp);
  EXPECT_EQ(end.container->SelectCarrier(CarrierType::PrimaryCarrier), udp);
  udp->EndCarrier(true, boost::shared_ptr<kxdadivor::IConnection>());
  end.Settle();
  end.clock->RunReady();
  end.Settle();
}

} // namespace DadiVorTests
