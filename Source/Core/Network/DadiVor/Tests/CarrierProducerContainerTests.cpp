// The carrier producer container: one pending producer per carrier type, results delivered once
// on the session's strand, refusals answered at once, types beyond the four entries refused, and
// the network service's routing of carrier commands as the library expects it.
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/DefaultCarrierProducerContainer.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeCarrierProducerContainerClient.h"
#include "Core/Network/DadiVor/Tests/FakeCommandHandlerRouting.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <future>

namespace CarrierProducerContainerTests
{

using DadiVorTests::FakeCarrierProducerContainerClient;
using kxhelper::CarrierType;

struct Answer
{
  CarrierType type;
  boost::shared_ptr<kxdadivor::ICarrier> carrier;
  bool hasActivator;
};

struct ContainerFixture
{
  ContainerFixture()
    : container(std::make_unique<FakeCarrierProducerContainerClient>(*session))
  {
  }
  ~ContainerFixture()
  {
    Settle();
    container.reset();
  }

  // Runs on the session's strand and waits for it.
  template <typename Work>
  void OnStrand(Work work)
  {
    std::promise<void> done;
    session->GetStrand().Post([&]() {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }
  void Settle()
  {
    OnStrand([] {});
  }
  // A request whose answers are recorded.
  void Request(CarrierType type, bool activePartner = false)
  {
    OnStrand([&] {
      container->RequestNewCarrier(type, activePartner,
                                   [this](CarrierType produced, const boost::shared_ptr<kxdadivor::ICarrier>& carrier,
                                          const kxdadivor::CarrierProducerContainer::Continuation& next) {
                                     std::lock_guard<std::mutex> lock(mutex);
                                     answers.push_back({produced, carrier, static_cast<bool>(next)});
                                   });
    });
  }
  std::vector<Answer> Answers()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return answers;
  }

  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  std::unique_ptr<FakeCarrierProducerContainerClient> container;
  std::mutex mutex;
  std::vector<Answer> answers;
};

std::wstring Prefix(const ContainerFixture& test)
{
  return L"CarrierProducerContainer[" + std::to_wstring(test.session->GetRemoteSessionNumber()) + L"]::";
}

TEST(CarrierProducerContainer, BaseContainerAnswersAtOnceWithNoCarrier)
{
  zeliotest::LogCapture log;
  const auto session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  const auto container = kxdadivor::DefaultCarrierProducerContainer::CreateDefaultCarrierProducerContainer(*session);
  std::vector<Answer> answers;
  container->RequestNewCarrier(
      CarrierType::UdpToRouter, true,
      [&](CarrierType produced, const boost::shared_ptr<kxdadivor::ICarrier>& carrier,
          const kxdadivor::CarrierProducerContainer::Continuation& next) {
        EXPECT_TRUE(log.Contains(L"CarrierContainer::CreateCarrierProducer: carrier 3 cannot be requested"));
        answers.push_back({produced, carrier, static_cast<bool>(next)});
      });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].type, CarrierType::UdpToRouter);
  EXPECT_FALSE(answers[0].carrier);
  EXPECT_TRUE(answers[0].hasActivator);
}

TEST(CarrierProducerContainer, ResultReachesTheRequesterOnceAndStopsTheProducerOnce)
{
  zeliotest::LogCapture log;
  ContainerFixture test;
  test.Request(CarrierType::UdpToRouter, true);
  EXPECT_TRUE(log.Contains(Prefix(test) + L"RequestNewCarrier: Request new UdpToRouter carrier to 7 activePartner:1"));
  // A second request while the first is pending is only logged; its handler never runs.
  test.Request(CarrierType::UdpToRouter);
  EXPECT_TRUE(log.Contains(Prefix(test) + L"RequestNewCarrier: duplicate request for carrier 3"));
  const auto producers = test.container->Producers();
  ASSERT_EQ(producers.size(), 1u);
  EXPECT_EQ(producers[0]->starts, 1);
  test.Settle();
  EXPECT_TRUE(test.Answers().empty());

  const auto carrier = boost::make_shared<DadiVorTests::FakeCarrier>(test.session, 3);
  producers[0]->ReportResult(CarrierType::UdpToRouter, carrier, kxdadivor::CarrierActivator());
  // A second report finds no callback.
  producers[0]->ReportResult(CarrierType::UdpToRouter, carrier, kxdadivor::CarrierActivator());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Answers().size() == 1; }));
  test.Settle();
  ASSERT_EQ(test.Answers().size(), 1u);
  EXPECT_EQ(test.Answers()[0].carrier, carrier);
  EXPECT_TRUE(test.Answers()[0].hasActivator);
  EXPECT_EQ(producers[0]->stops, 1);

  // The entry is free again: a new request makes a new producer.
  test.Request(CarrierType::UdpToRouter);
  EXPECT_EQ(test.container->Producers().size(), 2u);
}

TEST(CarrierProducerContainer, StoppedProducersResultIsStillHandledAndNotStoppedTwice)
{
  ContainerFixture test;
  test.Request(CarrierType::UdpToPartner);
  test.Request(CarrierType::UdpToRouter);
  test.OnStrand([&] { test.container->StopAllProducers(); });
  const auto producers = test.container->Producers();
  ASSERT_EQ(producers.size(), 2u);
  EXPECT_EQ(producers[0]->stops, 1);
  EXPECT_EQ(producers[1]->stops, 1);
  producers[0]->ReportResult(CarrierType::UdpToPartner, {}, {});
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Answers().size() == 1; }));
  EXPECT_EQ(test.Answers()[0].type, CarrierType::UdpToPartner);
  EXPECT_FALSE(test.Answers()[0].carrier);
  EXPECT_EQ(producers[0]->stops, 1);
}

TEST(CarrierProducerContainer, RefusedProductionsAnswerAtOnce)
{
  zeliotest::LogCapture log;
  ContainerFixture test;
  struct Case
  {
    uint32_t type;
    bool failCreation;
    std::wstring line;
  };
  const std::vector<Case> cases = {
      // A type the container does not produce.
      {1, false, L"CarrierContainer::CreateCarrierProducer: carrier 1 cannot be requested"},
      // A system error while making the producer.
      {2, true, Prefix(test) + L"RequestNewCarrier"},
      // Types beyond the four entries never reach them.
      {4, false, Prefix(test) + L"RequestNewCarrier: carrier 4 cannot be produced"},
      {1002, false, Prefix(test) + L"RequestNewCarrier: carrier 1002 cannot be produced"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(i);
    test.container->failCreation = cases[i].failCreation;
    test.Request(static_cast<CarrierType>(cases[i].type));
    ASSERT_EQ(test.Answers().size(), i + 1);
    EXPECT_EQ(static_cast<uint32_t>(test.Answers()[i].type), cases[i].type);
    EXPECT_FALSE(test.Answers()[i].carrier);
    EXPECT_TRUE(log.ContainsSubstring(cases[i].line));
  }
  EXPECT_TRUE(test.container->Producers().empty());

  // A result or a lookup of such a type touches no entry.
  kxdadivor::CarrierProducer::ProductionResult stray;
  stray.type = static_cast<CarrierType>(7);
  test.container->OnCarrierProduced(stray);
  test.Settle();
  EXPECT_TRUE(log.Contains(Prefix(test) + L"HandleProductionResult: carrier 7 cannot be produced"));
  test.OnStrand([&] { EXPECT_FALSE(test.container->GetCarrierProducerEntry(static_cast<CarrierType>(9))); });
  EXPECT_TRUE(test.session->GetRequestedCarriers().empty());
  EXPECT_EQ(test.Answers().size(), cases.size());
}

TEST(CarrierProducerContainer, CommandsGoToTheProducerOfTheirType)
{
  zeliotest::LogCapture log;
  ContainerFixture test;
  // Without a producer the session is asked for one and the command is ignored.
  test.container->PostCmdToCarrierProducer(kxhelper::CCommand(kxhelper::CMD_UDP_INIT_DIRECTLAN));
  test.Settle();
  EXPECT_EQ(test.session->GetRequestedCarriers(),
            (std::vector<std::pair<CarrierType, bool>>{{CarrierType::UdpToPartner, false}}));
  EXPECT_TRUE(log.ContainsSubstring(L"CarrierProducerContainerClient[" +
                                    std::to_wstring(test.session->GetRemoteSessionNumber()) +
                                    L"]::PassCmdToCarrierProducer: ignoring command "));

  test.Request(CarrierType::UdpToPartner);
  test.container->PostCmdToCarrierProducer(kxhelper::CCommand(kxhelper::CMD_UDP_INIT_DIRECTLAN));
  test.Settle();
  const auto producers = test.container->Producers();
  ASSERT_EQ(producers.size(), 1u);
  std::lock_guard<std::mutex> lock(producers[0]->mutex);
  EXPECT_EQ(producers[0]->commands, std::vector<uint16_t>{kxhelper::CMD_UDP_INIT_DIRECTLAN});
}

TEST(CarrierProducerContainer, ResultAfterTheContainerIsGoneIsDropped)
{
  ContainerFixture test;
  test.Request(CarrierType::UdpToRouter);
  const auto producer = test.container->Producers().at(0);
  test.Settle();
  test.container.reset();
  producer->ReportResult(CarrierType::UdpToRouter, {}, {});
  EXPECT_TRUE(test.Answers().empty());
}

// A session that records what the routing hands it.
class RoutedSession : public DadiVorTests::FakeRemoteSession
{
public:
  void ProcessCarrierSwitch(const kxhelper::CCommand& command) override { switches.push_back(command.length); }
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, CarrierType type) override
  {
    flushes.push_back({command.type, type});
  }
  std::vector<uint64_t> switches;
  std::vector<std::pair<uint16_t, CarrierType>> flushes;
};

TEST(CommandHandlerRouting, CarrierSwitchNeedsItsRecordAndFlushGoesToThePartnerSlot)
{
  zeliotest::LogCapture log;
  const auto session = boost::make_shared<RoutedSession>();
  DadiVorTests::FakeCommandHandlerRouting routing(*session);
  const std::vector<unsigned char> record(12, 1);
  kxdadivor::DispatchReceivedCommand(routing, kxhelper::CCommand(kxhelper::CMD_CARRIER_SWITCH, record.data(), 11),
                                     CarrierType::Router);
  EXPECT_TRUE(log.Contains(L"CommandHandlerRouting[" + std::to_wstring(session->GetRemoteSessionNumber()) +
                           L"]::ProcessCarrierSwitch(): length < sizeof(tCarrierSwitch)"));
  kxdadivor::DispatchReceivedCommand(routing, kxhelper::CCommand(kxhelper::CMD_CARRIER_SWITCH, record.data(), 12),
                                     CarrierType::Router);
  EXPECT_EQ(session->switches, std::vector<uint64_t>{12});
  kxdadivor::DispatchReceivedCommand(routing, kxhelper::CCommand(kxhelper::CMD_UDP_FLUSHSENDBUFFER, "abcd", 4),
                                     CarrierType::Router);
  ASSERT_EQ(session->flushes.size(), 1u);
  EXPECT_EQ(session->flushes[0].second, CarrierType::UdpToPartner);
}

} // namespace CarrierProducerContainerTests
