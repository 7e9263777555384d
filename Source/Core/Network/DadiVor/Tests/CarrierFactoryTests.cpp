// The carrier factory: which carrier each connection kind yields, its refusals, and the UDP
// carrier producer making its carrier through it.
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Carrier/CarrierFactory.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCarrierConnection.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"
#include "Core/Network/DadiVor/Udp/Producer/UdpCarrierProducer.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <string>

namespace CarrierFactoryTests
{

using kxhelper::CarrierType;
namespace factory = kxdadivor::CarrierFactory;

struct FactoryFixture
{
  FactoryFixture()
  {
    connection->factory = bufferFactory;
    factory::StreamCarrierCreators creators;
    creators.tcp = [this](const boost::shared_ptr<kxdadivor::IRemoteSession>& forSession, uint32_t kind) {
      streamKinds.push_back(kind);
      return DadiVorTests::TestStreamCarrier::Create(forSession, DadiVorTests::TestStreamCarrier::Options());
    };
    creators.http = creators.tcp;
    factory::InstallStreamCarrierCreators(creators);
  }
  ~FactoryFixture() { factory::InstallStreamCarrierCreators(factory::StreamCarrierCreators()); }

  // The text of the exception the factory throws, empty when it made a carrier.
  std::string Refusal(uint32_t kind, CarrierType type)
  {
    connection->type = kind;
    try
    {
      carrier = factory::CreateCarrier(connection, session, 8192, type, true);
    }
    catch (const kxstd::CException& exception)
    {
      return exception.what();
    }
    EXPECT_TRUE(carrier);
    return std::string();
  }

  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  boost::shared_ptr<kxdadivortest::FakeUdpCarrierConnection> connection =
      boost::make_shared<kxdadivortest::FakeUdpCarrierConnection>();
  boost::shared_ptr<kxdadivortest::FakeUdpCmdBufferFactory> bufferFactory =
      boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>();
  boost::shared_ptr<kxdadivor::Carrier> carrier;
  std::vector<uint32_t> streamKinds;
};

TEST(CarrierFactory, EachConnectionKindYieldsItsCarrierOrItsRefusal)
{
  const std::string wrongType = "RemoteSession::CreateRemoteSession(): Wrong Type of ConnectionPtr";
  const std::string incompatible = "CarrierFactory::CreateUdpCarrier: incompatible connection";
  struct Case
  {
    uint32_t kind;
    CarrierType type;
    std::string refusal;
    // Expected GetType of the carrier made.
    uint32_t carrierKind;
  };
  const std::vector<Case> cases = {
      // The type is ignored for stream connections.
      {1, CarrierType::UdpToRouter, "", kxdadivor::ICarrier::Type_Tcp},
      {5, CarrierType::Router, "", kxdadivor::ICarrier::Type_Tcp},
      {2, CarrierType::Router, "", kxdadivor::ICarrier::Type_Tcp},
      {4, CarrierType::Router, "", kxdadivor::ICarrier::Type_Tcp},
      {6, CarrierType::UdpToPartner, "", kxdadivor::ICarrier::Type_Udp},
      {6, CarrierType::UdpToRouter, "", kxdadivor::ICarrier::Type_Udp},
      {6, CarrierType::None, "CarrierFactory::CreateUdpCarrier: resulting carrier is ambiguous", 0},
      {6, CarrierType::Router, incompatible, 0},
      {6, static_cast<CarrierType>(1000), incompatible, 0},
      {7, CarrierType::Router, "Not implemented!", 0},
      {0, CarrierType::Router, wrongType, 0},
      {3, CarrierType::Router, wrongType, 0},
      {42, CarrierType::UdpToPartner, wrongType, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(static_cast<uint32_t>(c.type)));
    FactoryFixture test;
    EXPECT_EQ(test.Refusal(c.kind, c.type), c.refusal);
    if (!c.refusal.empty())
      continue;
    ASSERT_TRUE(test.carrier);
    EXPECT_EQ(test.carrier->GetType(), c.carrierKind);
    // The connection is the carrier's, with the session's read size.
    EXPECT_EQ(test.carrier->GetFirstConnection(), test.connection);
    if (c.carrierKind == kxdadivor::ICarrier::Type_Udp)
    {
      EXPECT_EQ(test.carrier->GetCarrierType(), c.type);
      EXPECT_TRUE(test.streamKinds.empty());
    }
    else
    {
      EXPECT_EQ(test.carrier->GetCarrierType(), CarrierType::Router);
      EXPECT_EQ(test.streamKinds, std::vector<uint32_t>{c.kind});
    }
    test.carrier->DetachAllConnections();
  }
}

TEST(CarrierFactory, UdpCarrierUsesTheConnectionsBufferFactory)
{
  FactoryFixture test;
  const boost::shared_ptr<kxdadivor::UdpCarrier> carrier =
      factory::CreateUdpCarrier(boost::static_pointer_cast<kxdadivor::IUdpConnection>(test.connection), test.session,
                                8192, CarrierType::UdpToPartner, false);
  ASSERT_TRUE(carrier);
  carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, "abc", 3), {}, {});
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.bufferFactory->made == 1; }));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return test.connection->Writes().size() == 1; }));
  test.connection->Release();
  carrier->DetachAllConnections();
}

TEST(CarrierFactory, WithoutInstalledCreatorsTcpKindsYieldTcpCarriersHttpKindsAreRefused)
{
  FactoryFixture test;
  factory::InstallStreamCarrierCreators(factory::StreamCarrierCreators());
  for (uint32_t kind : {1u, 5u})
  {
    SCOPED_TRACE(kind);
    EXPECT_EQ(test.Refusal(kind, CarrierType::UdpToPartner), "");
    const auto carrier = boost::dynamic_pointer_cast<kxdadivor::TcpCarrier>(test.carrier);
    ASSERT_TRUE(carrier);
    EXPECT_EQ(carrier->GetCarrierType(), CarrierType::Router);
    EXPECT_EQ(carrier->GetFirstConnection(), test.connection);
    carrier->DetachAllConnections();
  }
  EXPECT_EQ(test.Refusal(2, CarrierType::Router), "Not implemented!");
  EXPECT_EQ(test.Refusal(4, CarrierType::Router), "Not implemented!");
}

TEST(CarrierFactory, UdpCarrierProducerMakesItsCarrierThroughTheFactory)
{
  FactoryFixture test;
  std::vector<kxdadivor::CarrierProducer::ProductionResult> results;
  const auto producer = boost::make_shared<kxdadivor::UdpCarrierProducer>(
      test.session, true,
      [&](const kxdadivor::CarrierProducer::ProductionResult& result) { results.push_back(result); },
      kxdadivor::ICarrier::BandwidthEstimatorFactory());
  producer->SetRequestedCarrier(CarrierType::UdpToRouter);
  producer->HandleHolePunchingResult(kxdadivor::ConnectResult::Connected, false, test.connection);
  ASSERT_EQ(results.size(), 1u);
  const auto carrier = boost::dynamic_pointer_cast<kxdadivor::UdpCarrier>(results[0].carrier);
  ASSERT_TRUE(carrier);
  EXPECT_EQ(carrier->GetCarrierType(), CarrierType::UdpToRouter);
  EXPECT_EQ(carrier->GetFirstConnection(), test.connection);
  carrier->DetachAllConnections();
}

} // namespace CarrierFactoryTests
