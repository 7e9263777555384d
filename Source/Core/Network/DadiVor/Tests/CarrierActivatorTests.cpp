// Carrier transports' names and the activators that bring a produced carrier into service: which
// carrier and container operations each runs, in which order, and that the estimator is made at
// most once.
#include "Core/Network/DadiVor/Carrier/CarrierActivator.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransport.h"
#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CarrierActivatorTests
{

using kxhelper::CarrierType;

// Records the container operations the activators call, in order.
class RecordingContainer : public kxdadivor::ICarrierContainer
{
public:
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(CarrierType) const override { return {}; }
  boost::shared_ptr<kxdadivor::ICarrier> SelectCarrier(CarrierType) override { return {}; }
  boost::shared_ptr<kxdadivor::CarrierDeactivationState> GetDeactivationState(CarrierType) const override { return {}; }
  States GetDeactivationStates() const override { return {}; }
  Carriers GetCarriers() const override { return {}; }
  Carriers GetActiveCarriers() const override { return {}; }
  uint32_t CountUsableCarriers() const override { return 0; }
  bool IsCarrierActive(CarrierType) const override { return false; }
  CarrierType GetPrimaryCarrierType() const override { return CarrierType::Router; }
  CarrierType GetPassiveCarrierType() const override { return CarrierType::None; }
  bool IsCarrierTypeAllowed(CarrierType) const override { return true; }
  void SetForcedCarrierType(CarrierType) override { calls.push_back("SetForcedCarrierType"); }
  uint32_t GetCarrierActiveSeconds(CarrierType) const override { return 0; }
  boost::optional<kxdadivor::CarrierTransport> GetMainCarrierTransport(CarrierType) const override { return {}; }
  uint32_t GetUdpToPartnerReestablishCount() const override { return 0; }
  uint32_t GetUdpToRouterState() const override { return 0; }
  void Add(const boost::shared_ptr<kxdadivor::ICarrier>&) override { calls.push_back("Add"); }
  void Remove(CarrierType, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&,
              const RemovedHandler&) override
  {
    calls.push_back("Remove");
  }
  void Shutdown() override { calls.push_back("Shutdown"); }
  void SwitchCarrier(CarrierType type, const DoneHandler& done) override
  {
    calls.push_back("SwitchCarrier " + std::to_string(static_cast<int>(type)) + (done ? " done" : " no-done"));
  }
  void SetPrimaryCarrier(CarrierType, const DoneHandler&) override { calls.push_back("SetPrimaryCarrier"); }
  void ForceCarrier(CarrierType, const DoneHandler&,
                    const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&) override
  {
    calls.push_back("ForceCarrier");
  }
  void ProcessCarrierSwitch(const uint8_t*, uint64_t) override { calls.push_back("ProcessCarrierSwitch"); }
  void ProcessRemoteDeactivationState(const kxhelper::CCommand&, CarrierType) override
  {
    calls.push_back("ProcessRemoteDeactivationState");
  }
  void ProcessDisconnectSwitchToUDP(bool stop) override
  {
    calls.push_back(std::string("ProcessDisconnectSwitchToUDP ") + (stop ? "true" : "false"));
  }

  std::vector<std::string> calls;
};

// A UDP-typed stream carrier that counts its activations.
class CountingCarrier : public DadiVorTests::TestStreamCarrier
{
public:
  using TestStreamCarrier::TestStreamCarrier;
  bool ActivateCarrier() override
  {
    ++activations;
    return true;
  }
  int activations = 0;
};

struct Fixture
{
  Fixture()
  {
    DadiVorTests::TestStreamCarrier::Options options;
    options.carrierType = CarrierType::UdpToPartner;
    carrier = boost::make_shared<CountingCarrier>(session, options, clock);
  }
  ~Fixture()
  {
    carrier->StopBandwidthEstimation();
    Settle();
  }

  kxdadivor::ICarrier::BandwidthEstimatorFactory Factory()
  {
    return [this](kxdadivor::ICarrier&, uint32_t, uint32_t) {
      ++made;
      return std::unique_ptr<kxdadivor::CBandwidthEstimator>(new DadiVorTests::FakeBandwidthEstimator());
    };
  }
  void Settle()
  {
    carrier->RunOnStrand([] {});
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  boost::shared_ptr<CountingCarrier> carrier;
  RecordingContainer container;
  int made = 0;
};

TEST(CarrierTransport, NamesAndUnknownValues)
{
  const std::vector<std::pair<int32_t, std::wstring>> cases = {
      {0, L"Tcp"}, {1, L"Http"}, {2, L"HttpFast"}, {3, L"UDP"}, {4, L"Port443"}, {5, L"???"}, {-1, L"???"}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(kxdadivor::CarrierTransportToString(static_cast<kxdadivor::CarrierTransport>(c.first)), c.second)
        << c.first;
  }
}

TEST(CarrierActivator, EachClassRunsItsStepsAndStartsOneEstimator)
{
  struct Case
  {
    const char* name;
    std::function<kxdadivor::CarrierActivator(kxdadivor::ICarrier::BandwidthEstimatorFactory)> make;
    int activations;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"default", [](auto f) { return kxdadivor::DefaultCarrierActivator(f); }, 0, {}},
      {"supportive", [](auto f) { return kxdadivor::SupportiveCarrierActivator(f); }, 1, {}},
      {"request switch",
       [](auto f) { return kxdadivor::RequestSwitchCarrierActivator(f); },
       0,
       {"SwitchCarrier 2 no-done"}},
      {"legacy client",
       [](auto f) { return kxdadivor::LegacyClientUdpCarrierActivator(f, true); },
       0,
       {"ProcessDisconnectSwitchToUDP true"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Fixture test;
    const kxdadivor::CarrierActivator activator = c.make(test.Factory());
    activator(test.carrier, test.container);
    // A second activation of the same carrier makes no second estimator.
    activator(test.carrier, test.container);
    test.Settle();
    EXPECT_EQ(test.carrier->activations, 2 * c.activations);
    std::vector<std::string> twice = c.calls;
    twice.insert(twice.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(test.container.calls, twice);
    EXPECT_EQ(test.made, 1);
    ASSERT_TRUE(test.carrier->GetBandwidthEstimator());
    EXPECT_TRUE(test.carrier->GetBandwidthEstimator()->IsStarted());
  }
}

TEST(CarrierActivator, DefaultMadeIsNoOpAndAnEmptyFactoryStartsNoEstimator)
{
  Fixture test;
  kxdadivor::CarrierActivator noOp;
  noOp(test.carrier, test.container);
  kxdadivor::CarrierActivator(kxdadivor::NoOpCarrierActivator())(test.carrier, test.container);
  kxdadivor::DefaultCarrierActivator(kxdadivor::ICarrier::BandwidthEstimatorFactory())(test.carrier, test.container);
  test.Settle();
  EXPECT_TRUE(test.container.calls.empty());
  EXPECT_EQ(test.carrier->activations, 0);
  EXPECT_FALSE(test.carrier->GetBandwidthEstimator());

  // A carrier that is not a carrier of the base still reaches the container.
  const auto plain = boost::make_shared<DadiVorTests::FakeCarrier>(test.session, 3);
  kxdadivor::LegacyClientUdpCarrierActivator(test.Factory(), false)(plain, test.container);
  EXPECT_EQ(test.container.calls, std::vector<std::string>{"ProcessDisconnectSwitchToUDP false"});

  const kxdadivor::CarrierActivator empty{kxdadivor::CarrierActivatorFunction()};
  EXPECT_THROW(empty(test.carrier, test.container), std::bad_function_call);
}

} // namespace CarrierActivatorTests
