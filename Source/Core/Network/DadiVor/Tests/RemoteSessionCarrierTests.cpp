// A remote session's carriers: further carriers on request, the end of carriers and of the
// session, and what the session answers from the carriers and the states they left behind.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxdadivor::RemoteSessionManager;
using kxhelper::CarrierType;

namespace
{

bool IsRegistered(const kxdadivor::IRemoteSession& session)
{
  const std::pair<uint32_t, uint16_t> id = const_cast<kxdadivor::IRemoteSession&>(session).GetOrCreateSessionID();
  return RemoteSessionManager::FindRemoteSessionBySessionID(id.first, id.second) != nullptr;
}

} // namespace

TEST(RemoteSessionCarriers, RequestedCarrierIsAddedAndContinuedOrItsFailureLogged)
{
  zeliotest::LogCapture log(200);
  SessionUnderTest session;
  session.session->AddCarrier(CarrierType::UdpToPartner, true);
  session.Settle();
  const std::vector<FakeCarrierProducerContainer::Request> requests = session.producers->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, CarrierType::UdpToPartner);
  EXPECT_TRUE(requests[0].activePartner);

  const boost::shared_ptr<RecordingCarrier> udp =
      boost::make_shared<RecordingCarrier>(session.session, CarrierType::UdpToPartner);
  kxdadivor::ICarrierContainer* continuedWith = nullptr;
  session.producers->Answer(
      CarrierType::UdpToPartner, udp,
      [&](const boost::shared_ptr<kxdadivor::ICarrier>& carrier, kxdadivor::ICarrierContainer& container) {
        EXPECT_EQ(carrier, udp);
        continuedWith = &container;
      });
  session.Settle();
  EXPECT_EQ(continuedWith, session.container);
  EXPECT_EQ(session.session->GetCarrier(CarrierType::UdpToPartner), udp);
  EXPECT_TRUE(session.session->HasActiveCarrier(CarrierType::UdpToPartner));

  session.session->AddCarrier(CarrierType::UdpToRouter, false);
  session.Settle();
  session.producers->Answer(CarrierType::UdpToRouter, nullptr, nullptr);
  session.Settle();
  EXPECT_TRUE(log.Contains(L"RemoteSession[" + std::to_wstring(session.session->GetRemoteSessionNumber()) +
                           L"]::AddRequestedCarrier(): request carrier UdpToRouter failed!"));
  EXPECT_EQ(session.session->GetCarrier(CarrierType::UdpToRouter), nullptr);
}

TEST(RemoteSessionCarriers, SessionEndsOnceWhenItsLastEstablishedCarrierEnds)
{
  SessionUnderTest session;
  const boost::shared_ptr<RecordingCarrier> udp = session.AddProducedCarrier(CarrierType::UdpToPartner);
  // Neither ending nor established: it does not keep the session alive, and is ended with it.
  const boost::shared_ptr<RecordingCarrier> lossy = session.AddProducedCarrier(CarrierType::UdpToRouter);
  lossy->ready = false;
  ASSERT_TRUE(IsRegistered(*session.session));

  udp->EndCarrier(false, nullptr);
  session.Settle();
  EXPECT_TRUE(session.handler->Calls().empty());
  EXPECT_TRUE(IsRegistered(*session.session));
  EXPECT_EQ(session.session->GetCarrier(CarrierType::UdpToPartner), nullptr);

  session.first->EndCarrier(true, nullptr);
  session.Settle();
  EXPECT_EQ(session.handler->Calls(), (std::vector<std::string>{"cancel", "ended:1"}));
  EXPECT_EQ(lossy->ends, 1);
  EXPECT_EQ(session.container->shutdowns, 1);
  EXPECT_EQ(session.producers->stops, 1);
  EXPECT_FALSE(IsRegistered(*session.session));
  EXPECT_TRUE(session.session->AreAllCarriersStopping());
}

TEST(RemoteSessionCarriers, DisconnectStopsTheCarriersOrOnlyDeregistersWithoutThem)
{
  zeliotest::LogCapture log(70);
  SessionUnderTest session;
  const boost::shared_ptr<RecordingCarrier> udp = session.AddProducedCarrier(CarrierType::UdpToPartner);
  session.session->DisconnectAndEndSession(17);
  session.Settle();
  EXPECT_EQ(session.first->StopReasons(), std::vector<uint32_t>{17});
  EXPECT_EQ(udp->StopReasons(), std::vector<uint32_t>{17});
  EXPECT_EQ(session.handler->Calls(), (std::vector<std::string>{"cancel", "ended:0"}));
  EXPECT_FALSE(IsRegistered(*session.session));

  SessionUnderTest bare;
  bare.OnStrand([&] { bare.container->Clear(); });
  ASSERT_TRUE(IsRegistered(*bare.session));
  bare.session->DisconnectAndEndSession(10);
  bare.Settle();
  EXPECT_TRUE(log.Contains(L"RemoteSession[" + std::to_wstring(bare.session->GetRemoteSessionNumber()) +
                           L"]::DisconnectAndEndSessionInternal: no carriers"));
  EXPECT_FALSE(IsRegistered(*bare.session));
  EXPECT_EQ(bare.producers->stops, 1);
  EXPECT_TRUE(bare.handler->Calls().empty());
}

TEST(RemoteSessionCarriers, CarrierChoiceDuringASwitchAndTheAllowedType)
{
  SessionUnderTest session;
  session.container->BeginSwitch();
  EXPECT_THROW(session.session->GetCarrierForSending(CarrierType::PrimaryCarrier),
               kxdadivor::CarrierTransistioningException);
  EXPECT_EQ(session.session->GetCarrierIfStable(CarrierType::PrimaryCarrier), nullptr);
  EXPECT_EQ(session.session->GetCarrier(CarrierType::Router), session.first);
  EXPECT_EQ(session.session->GetCarrierForSending(CarrierType::Router), session.first);
  EXPECT_EQ(session.session->GetPassiveCarrierType(), CarrierType::Router);
  session.container->EndSwitch(CarrierType::Router);

  EXPECT_EQ(session.session->GetPrimaryIpVersion(), 0u); // the recording carrier has no connection
  EXPECT_TRUE(session.session->IsCarrierTypeAllowed(CarrierType::UdpToPartner));
  session.session->SetAllowedCarrierType(CarrierType::Router);
  EXPECT_FALSE(session.session->IsCarrierTypeAllowed(CarrierType::UdpToPartner));
  EXPECT_TRUE(session.session->IsCarrierTypeAllowed(CarrierType::Router));

  // PreferLossy without a UdpToRouter carrier asks for one, once.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(session.session->GetCarrierForSending(CarrierType::PreferLossy), session.first);
  session.Settle();
  ASSERT_EQ(session.producers->Requests().size(), 1u);
  EXPECT_EQ(session.producers->Requests()[0].type, CarrierType::UdpToRouter);

  session.session->ForceDefaultCarrier();
  session.session->RequestRouterCarrier([](bool) {});
  const std::vector<std::string> calls = session.container->Calls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{"force:1", "switch:1"}));
}

TEST(RemoteSessionCarriers, AnswersFromTheStatesEndedCarriersLeft)
{
  SessionUnderTest session;
  kxdadivor::IRemoteSession& s = *session.session;
  EXPECT_FALSE(s.IsRouterCarrierFinishing());
  EXPECT_FALSE(s.IsRouterCarrierEnding());
  EXPECT_EQ(s.GetUdpToRouterState(), 0u);
  EXPECT_FALSE(s.IsDeactivationComplete());

  const boost::shared_ptr<RecordingCarrier> lossy = session.AddProducedCarrier(CarrierType::UdpToRouter);
  EXPECT_EQ(s.GetUdpToRouterState(), 2u);
  const auto lossyState = boost::make_shared<kxdadivor::CarrierDeactivationState>(CarrierType::UdpToRouter);
  lossyState->SetEndCause(1);
  lossy->endState = lossyState;
  lossy->EndCarrier(false, nullptr);

  const auto udpState = boost::make_shared<kxdadivor::CarrierDeactivationState>(CarrierType::UdpToPartner);
  udpState->SetEndCause(1);
  udpState->SetEndSessionReason(33);
  udpState->SetRemoteAddress(boost::asio::ip::make_address("203.0.113.9"));
  udpState->SetSupportsEndSession(true);
  udpState->SetTransport(kxdadivor::CarrierTransport::UDP);
  session.container->SetDeactivationState(udpState);
  session.Settle();

  EXPECT_EQ(s.GetUdpToRouterState(), 1u);
  EXPECT_TRUE(s.IsUdpToPartnerDeactivated());
  EXPECT_EQ(s.GetDeactivationValue(CarrierType::UdpToPartner), 33u);
  EXPECT_TRUE(s.HasDeactivationValue(33));
  EXPECT_FALSE(s.HasDeactivationValue(34));
  EXPECT_EQ(s.GetRemoteAddress(CarrierType::UdpToPartner), boost::asio::ip::make_address("203.0.113.9"));
  EXPECT_EQ(s.GetRemoteAddress(CarrierType::UdpToRouter), boost::asio::ip::address());
  // A state that supports the end-session exchange but did not finish it.
  EXPECT_FALSE(s.IsDeactivationComplete());

  // The Router carrier ends (the session with it): its state answers the Router questions.
  const auto routerState = boost::make_shared<kxdadivor::CarrierDeactivationState>(CarrierType::Router);
  routerState->SetEndSessionReason(10);
  routerState->SetReconnectCount(3);
  routerState->SetTransport(kxdadivor::CarrierTransport::Port443);
  session.first->endState = routerState;
  session.first->EndCarrier(false, nullptr);
  session.Settle();
  EXPECT_TRUE(s.IsRouterCarrierEnding());
  EXPECT_TRUE(s.IsRouterCarrierFinishing());
  EXPECT_EQ(s.GetRouterDeactivationValue(), 3u);
  // Equal active seconds: PrimaryCarrier stands for Router (port 443: flag 4), others for UdpToPartner.
  EXPECT_EQ(s.GetCarrierMetric(CarrierType::PrimaryCarrier), (std::pair<bool, uint32_t>(true, 4)));
  EXPECT_EQ(s.GetCarrierMetric(CarrierType::PassiveCarrier), (std::pair<bool, uint32_t>(true, 0)));
  udpState->SetShutdownGracefully(true);
  EXPECT_TRUE(s.IsDeactivationComplete());
}

TEST(RemoteSessionCarriers, ProducerAndSwitchCommandsArePassedOn)
{
  SessionUnderTest session;
  session.session->ProcessProducerCommand(MakeCommand(97));
  session.session->NotifyProducersSwitchedToUdp();
  EXPECT_EQ(session.producers->CommandTypes(), (std::vector<uint16_t>{97, 41}));

  const unsigned char payload[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  session.session->ProcessCarrierSwitch(kxhelper::CCommand(60, payload, sizeof(payload)));
  EXPECT_EQ(session.container->LastCarrierSwitch(), std::vector<uint8_t>(payload, payload + sizeof(payload)));
  session.session->ProcessRemoteDeactivationState(MakeCommand(70), CarrierType::UdpToPartner);
  const std::vector<std::string> calls = session.container->Calls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"carrierswitch", "remotestate:2"}));
}

} // namespace DadiVorTests
