// The remote session: creation over a connection, identity rules, the dispatch of received
// commands to the handler and what the session tells the register and the statistics.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

using kxdadivor::RemoteSessionManager;
using kxhelper::CarrierType;

TEST(RemoteSession, CreationMakesTheConnectionTheActivatedPrimaryCarrierAndRegistersTheSession)
{
  SessionUnderTest outgoing(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MasterConnect);
  EXPECT_EQ(outgoing.session->GetDirection(), kxdadivor::Dir_Outgoing);
  EXPECT_EQ(outgoing.session->GetSessionType(), kxdadivor::SessionType_MasterConnect);
  EXPECT_EQ(outgoing.first->GetCarrierType(), CarrierType::Router);
  EXPECT_EQ(outgoing.first->activations, 1);
  EXPECT_EQ(outgoing.container->Calls(), (std::vector<std::string>{"add:1", "primary:1"}));
  // Made before the type was known (1024), then told the size of a master connection.
  EXPECT_EQ(outgoing.firstCarrierReadSize, 1024u);
  EXPECT_EQ(outgoing.session->GetRemoteAddress(CarrierType::Router), outgoing.connection->remoteAddress);
  EXPECT_EQ(outgoing.session->GetCarrier(CarrierType::PrimaryCarrier), nullptr);
  EXPECT_EQ(outgoing.session->GetCarrierIfStable(CarrierType::PrimaryCarrier), outgoing.first);
  EXPECT_TRUE(RemoteSessionManager::HasRemoteSessionFromAddress(outgoing.connection->remoteAddress, 1));

  SessionUnderTest udp(kxdadivor::Dir_Incoming, kxdadivor::SessionType_Unknown, true);
  EXPECT_EQ(udp.session->GetDirection(), kxdadivor::Dir_Incoming);
  EXPECT_EQ(udp.session->GetSessionType(), kxdadivor::SessionType_Unknown);
  EXPECT_EQ(udp.first->GetCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(udp.first->activations, 0);
  EXPECT_EQ(udp.session->GetPrimaryCarrierType(), CarrierType::UdpToPartner);
  EXPECT_EQ(udp.session->GetPassiveCarrierType(), CarrierType::Router);
  EXPECT_NE(udp.session->GetRemoteSessionNumber(), outgoing.session->GetRemoteSessionNumber());
}

TEST(RemoteSession, FailedCreationRegistersNothing)
{
  const int64_t sessionsBefore = RemoteSessionManager::GetSessionCount();
  const boost::shared_ptr<FakeConnection> connection = boost::make_shared<FakeConnection>();
  const boost::asio::ip::address unusedAddress = boost::asio::ip::make_address("198.51.100.1");
  connection->remoteAddress = unusedAddress;
  kxdadivor::IRemoteSession::InternalStateFactory factory;
  factory.CreateCommandHandler = [](kxdadivor::IRemoteSession& owner) {
    return std::unique_ptr<kxdadivor::IProcessCommandHandler>(std::make_unique<RecordingCommandHandler>(owner));
  };
  factory.CreateCarrierProducers = [](kxdadivor::IRemoteSession&) {
    return std::unique_ptr<kxdadivor::CarrierProducerContainer>(std::make_unique<FakeCarrierProducerContainer>());
  };
  kxdadivor::RemoteSessionCarrierFactory carriers;
  carriers.CreateCarrierContainer = [](kxdadivor::IRemoteSession& owner) {
    return std::unique_ptr<kxdadivor::ICarrierContainer>(std::make_unique<FakeCarrierContainer>(owner));
  };
  carriers.CreateCarrier = [](const boost::shared_ptr<kxdadivor::IConnection>&,
                              const boost::shared_ptr<kxdadivor::IRemoteSession>&, uint32_t,
                              CarrierType) -> boost::shared_ptr<kxdadivor::Carrier> {
    throw kxstd::CException("RemoteSession::CreateRemoteSession(): Wrong Type of ConnectionPtr");
  };
  EXPECT_THROW(kxdadivor::RemoteSession::CreateRemoteSession(connection, factory, carriers), kxstd::CException);

  kxdadivor::IRemoteSession::InternalStateFactory noProducers = factory;
  noProducers.CreateCarrierProducers = nullptr;
  EXPECT_THROW(kxdadivor::RemoteSession::CreateRemoteSession(connection, noProducers, carriers),
               std::bad_function_call);
  EXPECT_EQ(RemoteSessionManager::GetSessionCount(), sessionsBefore);
  EXPECT_FALSE(RemoteSessionManager::HasRemoteSessionFromAddress(unusedAddress, 1));
}

TEST(RemoteSession, ClientIDIsSetOnceAndNeverToZero)
{
  zeliotest::LogCapture log(300);
  SessionUnderTest incoming(kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection);
  kxdadivor::IRemoteSession& session = *incoming.session;
  const std::wstring prefix = L"RemoteSession[" + std::to_wstring(session.GetRemoteSessionNumber()) + L"]::";

  session.setClientID(0);
  EXPECT_EQ(session.GetClientID(), 0u);
  EXPECT_TRUE(log.Contains(prefix + L"setClientID(): trying to set ClientID from 0 to 0, IP 192.0.2.7"));
  session.setClientID(5);
  session.setClientID(5);
  EXPECT_EQ(session.GetClientID(), 5u);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionByClientID(5, kxdadivor::SessionType_KeepAliveConnection, nullptr),
            incoming.session);
  session.setClientID(6);
  EXPECT_EQ(session.GetClientID(), 5u);
  EXPECT_TRUE(log.Contains(prefix + L"setClientID(): trying to set ClientID from 5 to 6, IP 192.0.2.7"));
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionByClientID(6, kxdadivor::SessionType_KeepAliveConnection, nullptr),
            nullptr);
}

TEST(RemoteSession, SessionTypeIsSetOnceAndTellsTheCarriersTheirReadSize)
{
  zeliotest::LogCapture log(300);
  ScopedAsioStatistics statistics;
  SessionUnderTest incoming(kxdadivor::Dir_Incoming, kxdadivor::SessionType_Unknown);
  kxdadivor::IRemoteSession& session = *incoming.session;
  EXPECT_EQ(statistics.statistics->GetGauge(27), 1);

  session.setSessionType(kxdadivor::SessionType_Unknown);
  EXPECT_EQ(session.GetSessionType(), kxdadivor::SessionType_Unknown);
  session.setSessionType(kxdadivor::SessionType_RoutingSession);
  EXPECT_EQ(session.GetSessionType(), kxdadivor::SessionType_RoutingSession);
  EXPECT_EQ(statistics.statistics->GetGauge(27), 0);
  EXPECT_EQ(statistics.statistics->GetGauge(30), 1);
  EXPECT_EQ(session.GetReceiveBufferSize(), 65536u);
  session.setSessionType(kxdadivor::SessionType_Ping);
  EXPECT_EQ(session.GetSessionType(), kxdadivor::SessionType_RoutingSession);
  EXPECT_TRUE(log.Contains(L"RemoteSession[" + std::to_wstring(session.GetRemoteSessionNumber()) +
                           L"]::setSessionType(): Try to set session type from SessionType_RoutingSession to "
                           L"SessionType_Ping, ClientID 0"));
}

TEST(RemoteSession, ReceiveBufferSizeFollowsTypeAndDirection)
{
  struct Case
  {
    kxdadivor::Direction direction;
    kxdadivor::SessionType type;
    uint32_t size;
  };
  const Case cases[] = {
      {kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection, 1024},
      {kxdadivor::Dir_Outgoing, kxdadivor::SessionType_KeepAliveConnection, 65536},
      {kxdadivor::Dir_Incoming, kxdadivor::SessionType_MainKeepAliveConnection, 1024},
      {kxdadivor::Dir_Outgoing, kxdadivor::SessionType_MainKeepAliveConnection, 65536},
      {kxdadivor::Dir_Incoming, kxdadivor::SessionType_Unknown, 1024},
      {kxdadivor::Dir_Outgoing, kxdadivor::SessionType_RoutingSession, 65536},
      {kxdadivor::Dir_Outgoing, kxdadivor::SessionType_Ping, 8192},
      {kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveRequest, 8192},
  };
  for (const Case& c : cases)
  {
    SessionUnderTest session(c.direction, c.type);
    EXPECT_EQ(session.session->GetReceiveBufferSize(), c.size) << c.direction << " " << c.type;
  }
}

TEST(RemoteSession, ReceivedCommandsGoToTheHandlerByType)
{
  SessionUnderTest session;
  const std::pair<uint16_t, std::string> cases[] = {
      {10, "gateway:10"},     {89, "gateway:89"},    {90, "routed:90"},   {107, "stream:107"},
      {118, "stream:118"},    {109, "directed:109"}, {116, "bucket:116"}, {119, "bucket:119"},
      {117, "bucketack:117"}, {108, "routed:108"},   {200, "routed:200"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases)
  {
    session.session->ProcessCommand(MakeCommand(c.first), CarrierType::Router);
    expected.push_back(c.second);
  }
  EXPECT_EQ(session.handler->Calls(), expected);
}

TEST(RemoteSession, SessionIDIsDrawnOnceAndFoundOnlyWithItsCheckValue)
{
  SessionUnderTest session;
  EXPECT_EQ(session.session->GetSessionID(), (std::pair<uint32_t, uint16_t>(0, 0)));
  const std::pair<uint32_t, uint16_t> id = session.session->GetOrCreateSessionID();
  EXPECT_GE(id.first, 10000000u);
  EXPECT_LE(id.first, 99999999u);
  EXPECT_LE(id.second, 0xFFFE);
  EXPECT_EQ(session.session->GetOrCreateSessionID(), id);
  EXPECT_EQ(session.session->GetSessionID(), id);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(id.first, id.second), session.session);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(id.first, static_cast<uint16_t>(id.second + 1)),
            nullptr);

  session.session->SetSessionID(12345678, 77);
  EXPECT_EQ(session.session->GetSessionID(), (std::pair<uint32_t, uint16_t>(12345678, 77)));
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(12345678, 77), session.session);
  EXPECT_EQ(RemoteSessionManager::FindRemoteSessionBySessionID(id.first, id.second), nullptr);

  EXPECT_EQ(RemoteSessionManager::SessionIDSuccessor(99999998), 99999999u);
  EXPECT_EQ(RemoteSessionManager::SessionIDSuccessor(99999999), 10000001u);
  EXPECT_EQ(RemoteSessionManager::SessionIDSuccessor(10000000), 10000001u);
}

TEST(RemoteSession, IdentificationFlagsAndBandwidthResults)
{
  zeliotest::LogCapture log(300);
  SessionUnderTest session;
  kxdadivor::IRemoteSession& s = *session.session;
  s.SetIdentification(kxdadivor::IRemoteSession::Identification{{7, 1, 400, 2, 41, 0x4114, 0xAA, 0xBB}});
  s.SetFeatureFlags(0x4114);
  EXPECT_EQ(s.GetPartnerGatewayLevel(), 400u);
  EXPECT_EQ(s.GetCapabilityBits1(), 0xAAu);
  EXPECT_EQ(s.GetCapabilityBits2(), 0xBBu);
  EXPECT_TRUE(s.SupportsCCmdV2());
  EXPECT_TRUE(s.SupportsRouterCommands());
  EXPECT_TRUE(s.HasCapabilityBits1());
  EXPECT_TRUE(s.HasCapabilityBits2());
  EXPECT_FALSE(s.HasFeatureFlag1());
  EXPECT_FALSE(s.HasFeatureFlags(0x4115));
  s.AddFeatureFlags(1);
  EXPECT_TRUE(s.HasFeatureFlag1());

  kxdadivor::BandwidthTestResult capacity;
  capacity.testType = 1;
  capacity.value = 900;
  s.SetBandwithEstimatorResult(capacity);
  EXPECT_EQ(s.GetBandwithEstimatorResult(1).value, 900u);
  const std::wstring prefix = L"RemoteSession[" + std::to_wstring(s.GetRemoteSessionNumber()) + L"]::";
  EXPECT_TRUE(log.Contains(prefix + L"SetBandwithEstimatorResult(): Callback not set"));
  kxdadivor::BandwidthTestResult unexpected;
  unexpected.testType = 3;
  unexpected.value = 5;
  s.SetBandwithEstimatorResult(unexpected);
  EXPECT_TRUE(log.Contains(prefix + L"SetBandwithEstimatorResult(): unexpected test type 3"));
  for (uint32_t type = 0; type < 3; ++type)
    EXPECT_EQ(s.GetBandwithEstimatorResult(type).testType, type);
  EXPECT_EQ(s.GetBandwithEstimatorResult(2).value, 0u);
}

TEST(RemoteSession, DestroyedSessionLowersItsGaugesAndAnIncomingKeepAliveSaysSo)
{
  zeliotest::LogCapture log(100);
  ScopedAsioStatistics statistics;
  std::vector<uint64_t> numbers;
  {
    SessionUnderTest incoming(kxdadivor::Dir_Incoming, kxdadivor::SessionType_KeepAliveConnection);
    SessionUnderTest outgoing(kxdadivor::Dir_Outgoing, kxdadivor::SessionType_KeepAliveConnection);
    incoming.session->setClientID(55);
    numbers = {incoming.session->GetRemoteSessionNumber(), outgoing.session->GetRemoteSessionNumber()};
    EXPECT_EQ(statistics.statistics->GetGauge(25), 2);
    EXPECT_EQ(statistics.statistics->GetGauge(29), 2);
    EXPECT_EQ(statistics.statistics->GetGauge(35), 1);
    EXPECT_EQ(statistics.statistics->GetGauge(36), 1);
    EXPECT_EQ(statistics.statistics->GetGauge(26), 2);
  }
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return statistics.statistics->GetGauge(25) == 0; }));
  EXPECT_EQ(statistics.statistics->GetGauge(26), 0);
  EXPECT_EQ(statistics.statistics->GetGauge(29), 0);
  EXPECT_EQ(statistics.statistics->GetGauge(35), 0);
  EXPECT_EQ(statistics.statistics->GetGauge(36), 0);
  EXPECT_TRUE(log.Contains(L"RemoteSession[" + std::to_wstring(numbers[0]) +
                           L"]::~RemoteSession(): KeepAlive Session ended. ClientID: 55"));
  EXPECT_FALSE(log.ContainsSubstring(L"RemoteSession[" + std::to_wstring(numbers[1]) + L"]::~RemoteSession()"));
}

} // namespace DadiVorTests
