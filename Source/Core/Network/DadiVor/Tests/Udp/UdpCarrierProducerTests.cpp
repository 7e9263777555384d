// The UDP carrier producer: connectors started and stopped in order, the first success becomes
// the carrier with the activator that fits it, one report of "no carrier" once every started
// connector failed, and hole-punching commands routed by address family.
#include "Core/Network/DadiVor/Udp/Producer/UdpCarrierProducer.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCarrierConnector.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/RecordingCarrierContainer.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UdpCarrierProducerTests
{

using DadiVorTests::FakeUdpCarrierConnector;
using kxdadivor::ConnectResult;
using kxhelper::CarrierType;

// A producer whose carriers are fake carriers, recording every creation, report and decision.
class ProducerFixture
{
public:
  struct Created
  {
    boost::shared_ptr<kxdadivor::IUdpConnection> connection;
    uint32_t readSize;
    CarrierType type;
    bool reestablish;
  };

  class Producer : public kxdadivor::UdpCarrierProducer
  {
  public:
    using UdpCarrierProducer::UdpCarrierProducer;
    void OnHolePunchingResult(bool flag, const boost::shared_ptr<kxdadivor::IUdpConnection>& connection) override
    {
      decisions.push_back({flag, connection});
    }
    std::vector<std::pair<bool, boost::shared_ptr<kxdadivor::IUdpConnection>>> decisions;
  };

  explicit ProducerFixture(CarrierType type = CarrierType::UdpToPartner, bool withV4 = true, bool withV6 = true,
                           bool v4ActivationFlag = false, bool v6ActivationFlag = false)
  {
    producer = boost::make_shared<Producer>(
        session, true,
        [this](const kxdadivor::CarrierProducer::ProductionResult& result) { results.push_back(result); },
        kxdadivor::ICarrier::BandwidthEstimatorFactory(),
        [this](const boost::shared_ptr<kxdadivor::IUdpConnection>& connection,
               const boost::shared_ptr<kxdadivor::IRemoteSession>&, uint32_t readSize, CarrierType carrierType,
               bool reestablish) -> boost::shared_ptr<kxdadivor::ICarrier> {
          if (creatorThrows)
            throw kxstd::CException("CarrierFactory::CreateUdpCarrier: resulting carrier is ambiguous");
          created.push_back({connection, readSize, carrierType, reestablish});
          return boost::make_shared<DadiVorTests::FakeCarrier>(session, 3);
        });
    producer->SetRequestedCarrier(type);
    if (withV4)
    {
      auto connector = std::make_unique<FakeUdpCarrierConnector>(log, v4ActivationFlag);
      v4 = connector.get();
      producer->SetIPv4Connector(std::move(connector));
    }
    if (withV6)
    {
      auto connector = std::make_unique<FakeUdpCarrierConnector>(log, v6ActivationFlag);
      v6 = connector.get();
      producer->SetIPv6Connector(std::move(connector));
    }
  }
  ~ProducerFixture() { producer->StopOnce(); }

  static boost::shared_ptr<kxdadivortest::FakeUdpConnection> Connection(bool legacyPeer = false)
  {
    auto connection = boost::make_shared<kxdadivortest::FakeUdpConnection>();
    connection->heartbeatDisabled = legacyPeer;
    return connection;
  }

  std::vector<std::string> log;
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  boost::shared_ptr<Producer> producer;
  FakeUdpCarrierConnector* v4 = nullptr;
  FakeUdpCarrierConnector* v6 = nullptr;
  std::vector<kxdadivor::CarrierProducer::ProductionResult> results;
  std::vector<Created> created;
  bool creatorThrows = false;
};

TEST(UdpCarrierProducer, StartsIPv6ThenIPv4AndStopsInTheOtherOrderOnce)
{
  ProducerFixture test;
  test.producer->Start();
  EXPECT_EQ(test.v6->family, kxhelper::IPProtocolIPv6);
  EXPECT_EQ(test.v4->family, kxhelper::IPProtocolIPv4);
  EXPECT_TRUE(test.v4->roleFlag);
  EXPECT_EQ(test.v4->session, test.session);
  test.producer->StopOnce();
  test.producer->StopOnce();
  EXPECT_EQ(test.log, (std::vector<std::string>{"v6 start", "v6 begin", "v4 start", "v4 begin", "v4 stop", "v6 stop"}));
}

TEST(UdpCarrierProducer, TheFirstSuccessBecomesTheCarrierAndLaterResultsAreIgnored)
{
  {
    SCOPED_TRACE("IPv4 fails, then IPv6 succeeds");
    ProducerFixture test;
    test.producer->Start();
    test.v4->Report(ConnectResult::Failed);
    EXPECT_TRUE(test.results.empty());
    const auto connection = ProducerFixture::Connection();
    test.v6->Report(ConnectResult::Connected, false, connection);
    ASSERT_EQ(test.results.size(), 1u);
    EXPECT_TRUE(test.results[0].carrier);
    EXPECT_EQ(test.results[0].type, CarrierType::UdpToPartner);
    ASSERT_EQ(test.created.size(), 1u);
    EXPECT_EQ(test.created[0].connection, connection);
    EXPECT_EQ(test.created[0].readSize, 65536u);
    ASSERT_EQ(test.producer->decisions.size(), 1u);
    EXPECT_EQ(test.producer->decisions[0].second, connection);
  }
  {
    SCOPED_TRACE("both succeed");
    ProducerFixture test;
    test.producer->Start();
    const auto first = ProducerFixture::Connection();
    test.v6->Report(ConnectResult::Connected, false, first);
    test.v4->Report(ConnectResult::Connected, false, ProducerFixture::Connection());
    test.v4->Report(ConnectResult::Failed);
    ASSERT_EQ(test.created.size(), 1u);
    EXPECT_EQ(test.created[0].connection, first);
    EXPECT_EQ(test.results.size(), 1u);
    EXPECT_EQ(test.producer->decisions.size(), 1u);
  }
}

TEST(UdpCarrierProducer, NoCarrierIsReportedOnceAfterEveryStartedConnectorFailed)
{
  struct Case
  {
    const char* name;
    bool withV4;
    bool withV6;
    bool v6FailsWhileStarting;
    bool v6FailsBeforeV4Starts;
  };
  for (const Case& c :
       {Case{"both", true, true, false, false}, Case{"IPv4 only", true, false, false, false},
        Case{"IPv6 only", false, true, false, false}, Case{"IPv6 fails during its start", true, true, true, false},
        Case{"IPv6 fails before IPv4 starts", true, true, false, true}})
  {
    SCOPED_TRACE(c.name);
    ProducerFixture test(CarrierType::UdpToRouter, c.withV4, c.withV6);
    if (test.v6)
      test.v6->failWhileStarting = c.v6FailsWhileStarting;
    if (c.v6FailsBeforeV4Starts)
      test.v4->onStart = [&test] { test.v6->Report(ConnectResult::Failed); };
    test.producer->Start();
    // One connector's failure, while another one runs, decides nothing.
    FakeUdpCarrierConnector* last = c.withV4 ? test.v4 : test.v6;
    if (c.withV4 && c.withV6 && !c.v6FailsWhileStarting && !c.v6FailsBeforeV4Starts)
      test.v6->Report(ConnectResult::Failed);
    EXPECT_TRUE(test.results.empty());
    last->Report(ConnectResult::Failed);
    ASSERT_EQ(test.results.size(), 1u);
    EXPECT_FALSE(test.results[0].carrier);
    EXPECT_EQ(test.results[0].type, CarrierType::UdpToRouter);
    EXPECT_TRUE(test.results[0].activator.target<kxdadivor::NoOpCarrierActivator>());
    ASSERT_EQ(test.producer->decisions.size(), 1u);
    EXPECT_FALSE(test.producer->decisions[0].second);
  }
}

TEST(UdpCarrierProducer, TheActivatorFitsTheCarrierAndThePeer)
{
  struct Case
  {
    const char* name;
    CarrierType type;
    bool prepareSwitch;
    bool legacyPeer;
    bool withV4;
    // The activation flag of the IPv4 connector, and of the IPv6 connector.
    bool v4Flag;
    bool v6Flag;
    const char* activator;
    // What the legacy activator tells the container.
    std::vector<std::string> containerCalls;
  };
  const std::vector<Case> cases = {
      {"partner, switch asked", CarrierType::UdpToPartner, true, false, true, false, false, "request switch", {}},
      {"partner", CarrierType::UdpToPartner, false, false, true, false, false, "default", {}},
      {"router", CarrierType::UdpToRouter, true, false, true, false, false, "supportive", {}},
      {"legacy peer to the router",
       CarrierType::UdpToRouter,
       false,
       true,
       true,
       true,
       false,
       "legacy",
       {"ProcessDisconnectSwitchToUDP true"}},
      {"legacy peer without an IPv4 connector",
       CarrierType::UdpToPartner,
       false,
       true,
       false,
       false,
       true,
       "legacy",
       {"ProcessDisconnectSwitchToUDP true"}},
      {"unexpected type", CarrierType::None, false, false, true, false, false, "no-op", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    zeliotest::LogCapture logs(400);
    ProducerFixture test(c.type, c.withV4, true, c.v4Flag, c.v6Flag);
    test.producer->Start();
    test.v6->Report(ConnectResult::Connected, c.prepareSwitch, ProducerFixture::Connection(c.legacyPeer));
    ASSERT_EQ(test.results.size(), 1u);
    ASSERT_TRUE(test.results[0].carrier);
    const kxdadivor::CarrierActivator& activator = test.results[0].activator;
    const std::string chosen = activator.target<kxdadivor::RequestSwitchCarrierActivator>()     ? "request switch"
                               : activator.target<kxdadivor::SupportiveCarrierActivator>()      ? "supportive"
                               : activator.target<kxdadivor::LegacyClientUdpCarrierActivator>() ? "legacy"
                               : activator.target<kxdadivor::DefaultCarrierActivator>()         ? "default"
                               : activator.target<kxdadivor::NoOpCarrierActivator>()            ? "no-op"
                                                                                                : "?";
    EXPECT_EQ(chosen, c.activator);
    ASSERT_EQ(test.created.size(), 1u);
    EXPECT_EQ(test.created[0].reestablish, !c.prepareSwitch);
    DadiVorTests::RecordingContainer container;
    activator(test.results[0].carrier, container);
    EXPECT_EQ(container.calls, c.containerCalls);
    EXPECT_EQ(logs.Contains(L"UdpCarrierProducer::HandleHolePunchingResult(): Requested Carrier is not UdpToPartner "
                            L"or UdpToRouter 0"),
              c.type == CarrierType::None);
  }
}

TEST(UdpCarrierProducer, ACarrierThatCannotBeBuiltIsReportedAsNone)
{
  zeliotest::LogCapture logs(300);
  ProducerFixture test;
  test.creatorThrows = true;
  test.producer->Start();
  test.v4->Report(ConnectResult::Connected, false, ProducerFixture::Connection());
  ASSERT_EQ(test.results.size(), 1u);
  EXPECT_FALSE(test.results[0].carrier);
  EXPECT_TRUE(logs.Contains(L"UdpCarrierProducer::HandleHolePunchingResult() exception: "
                            L"CarrierFactory::CreateUdpCarrier: resulting carrier is ambiguous"));
  // The other connector's failure later decides nothing more.
  test.v6->Report(ConnectResult::Failed);
  EXPECT_EQ(test.results.size(), 1u);
}

TEST(UdpCarrierProducer, CommandsGoToTheConnectorOfTheirAddressFamily)
{
  const auto command = [](uint16_t type, size_t size, std::vector<std::pair<size_t, unsigned char>> bytes) {
    std::vector<unsigned char> payload(size, 0);
    for (const auto& byte : bytes)
      payload[byte.first] = byte.second;
    return kxhelper::CCommand(type, payload.data(), payload.size());
  };
  struct Case
  {
    const char* name;
    kxhelper::CCommand command;
    bool ipv6;
  };
  const std::vector<Case> cases = {
      {"router request of 33 bytes", command(kxhelper::CMD_REQUEST_UDP_TO_ROUTER, 33, {}), true},
      {"router request of 32 bytes", command(kxhelper::CMD_REQUEST_UDP_TO_ROUTER, 32, {}), false},
      {"flow control, family at 149", command(kxhelper::CMD_UDPFLOWCONTROL, 160, {{0, 12}, {149, 2}}), true},
      {"flow control, 11 reads 149", command(kxhelper::CMD_UDPFLOWCONTROL, 160, {{0, 11}, {148, 2}}), false},
      {"flow control, family at 148", command(kxhelper::CMD_UDPFLOWCONTROL, 156, {{0, 1}, {148, 2}}), true},
      {"flow control, IPv4 family", command(kxhelper::CMD_UDPFLOWCONTROL, 156, {{148, 1}}), false},
      {"flow control too short", command(kxhelper::CMD_UDPFLOWCONTROL, 155, {{148, 2}}), false},
      {"any other type", command(kxhelper::CMD_DATA, 200, {{148, 2}, {149, 2}}), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kxdadivor::UdpCarrierProducer::IsIPv6Command(c.command), c.ipv6);
  }
  zeliotest::LogCapture logs(200);
  ProducerFixture test;
  for (const Case& c : cases)
    test.producer->ProcessCommand(c.command);
  EXPECT_EQ(test.v6->commands.size(), 3u);
  EXPECT_EQ(test.v4->commands.size(), 5u);
  EXPECT_TRUE(logs.Contains(L"UdpCarrierProducer::IsIPv6Command(): received CCommand of type CMD_UDPFLOWCONTROL that "
                            L"is too short. size: 155"));

  // Without the connector of the family nothing happens.
  ProducerFixture v4Only(CarrierType::UdpToPartner, true, false);
  v4Only.producer->ProcessCommand(cases[0].command);
  EXPECT_TRUE(v4Only.v4->commands.empty());
}

TEST(UdpCarrierProducer, StartNeedsTheProducerHeldByASharedPointerAndReportsOnlyOnce)
{
  std::vector<std::string> log;
  auto session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  int reports = 0;
  kxdadivor::UdpCarrierProducer unshared(
      session, false, [&reports](const kxdadivor::CarrierProducer::ProductionResult&) { ++reports; }, {}, {});
  unshared.SetIPv4Connector(std::make_unique<FakeUdpCarrierConnector>(log));
  EXPECT_THROW(unshared.Start(), boost::bad_weak_ptr);
  unshared.ReportResult(CarrierType::UdpToPartner, {},
                        kxdadivor::CarrierActivator(kxdadivor::CarrierActivatorFunction()));
  unshared.ReportResult(CarrierType::UdpToPartner, {}, {});
  EXPECT_EQ(reports, 1);
}

} // namespace UdpCarrierProducerTests
