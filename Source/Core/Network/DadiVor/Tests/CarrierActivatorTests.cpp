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
#include "Core/Network/DadiVor/Tests/RecordingCarrierContainer.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CarrierActivatorTests
{

using DadiVorTests::RecordingContainer;
using kxhelper::CarrierType;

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
