#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <string>

namespace HeartbeatTests
{

using boost::posix_time::milliseconds;
using kxdadivor::Heartbeat;

// A heartbeat on a manual clock: the timers and the tick clock move together, and the strand's
// work runs when the test polls.
struct HeartbeatFixture : ::testing::Test
{
  boost::asio::io_context io;
  boost::shared_ptr<kxasyncwrapper::IStrand> strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::shared_ptr<uint64_t> now = std::make_shared<uint64_t>(500000);
  boost::shared_ptr<Heartbeat> heartbeat;
  std::string events;

  HeartbeatFixture()
  {
    auto clock = now;
    heartbeat = Heartbeat::Create(strand, timers, [clock] { return *clock; });
  }

  void Start(uint32_t timeoutOverride = 0)
  {
    heartbeat->Start([this] { events += "s"; }, [this] { events += "L"; },
                     [this](int32_t status) { events += std::to_string(status); }, timeoutOverride);
  }

  void Advance(uint64_t ms)
  {
    *now += ms;
    timers->Advance(milliseconds(static_cast<int64_t>(ms)));
    io.restart();
    io.poll();
  }
};

TEST_F(HeartbeatFixture, SilentPartnerPausesThenIsLostAfterTheTimeout)
{
  Start();
  Advance(4000);
  EXPECT_EQ(events, "s"); // silence of exactly 4,000 ms is no pause
  Advance(4000);
  Advance(4000);
  Advance(4000);
  EXPECT_EQ(events, "ss0s0s0");
  Advance(1000); // 17,000 ms of silence: not yet lost (the timer fires at 20 s)
  Advance(3000);
  EXPECT_EQ(events, "ss0s0s0sL");
  Advance(20000);
  EXPECT_EQ(events, "ss0s0s0sL");
  EXPECT_EQ(timers->PendingWaitCount(), 0u);
}

TEST_F(HeartbeatFixture, ReturnIsReportedOnlyAfterMoreThanFourSeconds)
{
  Start();
  *now += 4000;
  heartbeat->ProcessHeartbeat();
  EXPECT_EQ(events, "");
  *now += 4001;
  heartbeat->ProcessHeartbeat();
  EXPECT_EQ(events, "1");
}

TEST_F(HeartbeatFixture, SecondStartKeepsTheFirstCallablesAndOverrideSetsTheTimeout)
{
  Start(9000);
  EXPECT_EQ(heartbeat->GetTimeout(), 9000u);
  std::string other;
  heartbeat->Start([&] { other += "x"; }, {}, {}, 1);
  EXPECT_EQ(heartbeat->GetTimeout(), 9000u);
  Advance(4000);
  Advance(4000);
  Advance(4000);
  EXPECT_EQ(other, "");
  EXPECT_EQ(events, "ss0sL");
}

TEST_F(HeartbeatFixture, StopEndsTheCycleEvenWhenAnExpiryIsAlreadyQueued)
{
  Start();
  // The expiry fires and is queued on the strand, but Stop runs first.
  *now += 4000;
  timers->Advance(milliseconds(4000));
  heartbeat->Stop();
  io.restart();
  io.poll();
  Advance(30000);
  EXPECT_EQ(events, "");
  EXPECT_EQ(timers->PendingWaitCount(), 0u);

  // A stop with the wait pending cancels it.
  boost::shared_ptr<Heartbeat> second = Heartbeat::Create(strand, timers, [this] { return *now; });
  second->Start([this] { events += "s"; }, {}, {}, 0);
  second->Stop();
  Advance(8000);
  EXPECT_EQ(events, "");
}

} // namespace HeartbeatTests
