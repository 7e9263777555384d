// Two peers measure a simulated link: every packet leaves at the link's rate after the ones
// before it and arrives a fixed latency later, on the manual clock. Each side is driven the way
// a carrier drives its estimator: a timer armed for GetTimeUntilNextTest, RunDueTest when it
// fires, and a re-armed timer after every answer.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/BandwidthTest/CCapacityTest.h"
#include "Core/Network/DadiVor/BandwidthTest/CRoundTripTimeTest.h"
#include "Core/Network/DadiVor/Tests/BandwidthTestPackets.h"
#include "Core/Network/DadiVor/Tests/FakeBandwidthEstimator.h"
#include "Core/Network/DadiVor/Tests/FakeMicroTimer.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace DadiVorTests
{

using boost::posix_time::microseconds;
using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using Clock = boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>;

// One direction of the link: 8 Mbit/s, so a byte takes a microsecond.
class SimulatedDirection
{
public:
  SimulatedDirection(Clock clock, boost::posix_time::time_duration latency, uint32_t overhead)
    : m_Clock(std::move(clock))
    , m_Latency(latency)
    , m_Overhead(overhead)
    , m_BusyUntil(m_Clock->Now())
  {
  }

  void Send(const kxhelper::CCommand& command, std::function<void(const kxhelper::CCommand&)> deliver)
  {
    const boost::posix_time::ptime now = m_Clock->Now();
    const boost::posix_time::ptime start = std::max(now, m_BusyUntil);
    m_BusyUntil = start + microseconds(static_cast<long>(command.length + m_Overhead));
    m_InFlight.push_back(m_Clock->CreateTimer());
    m_InFlight.back()->SetExpiresAt(m_BusyUntil + m_Latency);
    m_InFlight.back()->AsyncWait([command, deliver](const boost::system::error_code& error) {
      if (!error)
        deliver(command);
    });
  }

private:
  Clock m_Clock;
  boost::posix_time::time_duration m_Latency;
  uint32_t m_Overhead;
  boost::posix_time::ptime m_BusyUntil;
  std::list<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>> m_InFlight;
};

class TestCarrier
{
public:
  TestCarrier(Clock clock, uint32_t packetSize, uint32_t overhead)
    : m_Clock(clock)
    , m_Estimator(TickCountOf(clock))
    , m_Timer(clock->CreateTimer())
  {
    const kxdadivor::MicroTimerSource timers = FakeMicroTimer::Source(MicrosecondsOf(clock));
    m_Estimator.AddTest(std::make_unique<kxdadivor::CCapacityTest>(&m_Estimator, packetSize, overhead, timers));
    m_Estimator.AddTest(std::make_unique<kxdadivor::CRoundTripTimeTest>(&m_Estimator, timers));
  }

  void ConnectTo(TestCarrier& peer, SimulatedDirection& direction)
  {
    m_Estimator.link = [this, &peer, &direction](const kxhelper::CCommand& command) {
      if (HeaderOf(command).testType == 1 && HeaderOf(command).trainPosition == 1)
        trainStarts.push_back(Milliseconds());
      direction.Send(command, [&peer](const kxhelper::CCommand& arrived) { peer.Receive(arrived); });
    };
  }

  void Start()
  {
    if (!m_Estimator.IsStarted())
      m_Estimator.Start();
    Arm();
  }

  void Receive(const kxhelper::CCommand& command)
  {
    if (m_Estimator.ProcessTestPacket(command))
      Arm();
  }

  long Milliseconds() const
  {
    return static_cast<long>(
        (m_Clock->Now() - zeliotest::ManualDeadlineTimerFactory::DefaultStart()).total_milliseconds());
  }

  const std::vector<kxdadivor::BandwidthTestResult>& Results() const { return m_Estimator.results; }

  kxdadivor::BandwidthTestResult Last(uint32_t testType) const
  {
    for (auto result = Results().rbegin(); result != Results().rend(); ++result)
      if (result->testType == testType)
        return *result;
    return kxdadivor::BandwidthTestResult();
  }

  std::vector<long> trainStarts;

private:
  void Arm()
  {
    const uint32_t wait = m_Estimator.GetTimeUntilNextTest();
    if (wait == kxdadivor::CBandwidthEstimator::NoTestScheduled)
      return;
    m_Timer->ExpiresFromNow(milliseconds(wait));
    m_Timer->AsyncWait([this](const boost::system::error_code& error) {
      if (error || !m_Estimator.IsStarted())
        return;
      m_Estimator.RunDueTest();
      Arm();
    });
  }

  Clock m_Clock;
  FakeBandwidthEstimator m_Estimator;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_Timer;
};

TEST(BandwidthTestLink, BothPeersMeasureCapacityAndRoundTripOfTheLink)
{
  const Clock clock = boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  SimulatedDirection toB(clock, milliseconds(20), 5);
  SimulatedDirection toA(clock, milliseconds(20), 5);
  TestCarrier a(clock, 1400, 5);
  TestCarrier b(clock, 1400, 5);
  a.ConnectTo(b, toB);
  b.ConnectTo(a, toA);
  a.Start();
  b.Start();
  clock->Advance(seconds(600));

  for (const TestCarrier* side : {&a, &b})
  {
    // 8 Mbit/s counted with the framing overhead, to the kbit/s.
    const kxdadivor::BandwidthTestResult capacity = side->Last(1);
    EXPECT_EQ(capacity.value, 8000u);
    EXPECT_EQ(capacity.lastValue, 8000u);
    EXPECT_EQ(capacity.quality, 3);
    // 2 x (20 ms + 37 µs), more when a ping waits behind a train.
    const kxdadivor::BandwidthTestResult roundTrip = side->Last(2);
    EXPECT_GE(roundTrip.value, 40074u);
    EXPECT_LT(roundTrip.value, 40074u + 2 * 20 * 1405);
    EXPECT_EQ(roundTrip.quality, 3);

    // Trains every 5 s (plus up to a fifth, plus the round trip) until three consistent
    // samples, then every 60 s until six, then every 300 s.
    const std::vector<long>& starts = side->trainStarts;
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_LE(starts[0], 1000);
    for (size_t i = 1; i < starts.size(); ++i)
    {
      const long base = i < 3 ? 5000 : i < 6 ? 60000 : 300000;
      EXPECT_GE(starts[i] - starts[i - 1], base) << i;
      EXPECT_LE(starts[i] - starts[i - 1], base + base / 5 + 100) << i;
    }
  }
}

} // namespace DadiVorTests
