#include "Core/Network/DadiVor/Udp/FlowControl/UdpOutputTracker.h"

#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <memory>

namespace UdpOutputTrackerTests
{

using kxdadivor::UdpOutputTracker;

TEST(UdpOutputTracker, EffectiveValueMaximumAndHistory)
{
  zeliotest::LogCapture log;
  auto now = std::make_shared<uint64_t>(1000000000);
  UdpOutputTracker tracker([now] { return *now; });
  tracker.AddSent(5000);
  tracker.Update(3000, 100000); // the first update always completes an interval
  EXPECT_EQ(tracker.GetLastEffective(), 3000u);
  EXPECT_EQ(tracker.GetMaximum(), 3000u);
  EXPECT_TRUE(log.Contains(L"UdpOutputTracker(): max 0 effectiveSent 3000 RTT 100000"));
  log.Clear();

  tracker.AddSent(4000);
  *now += 99999;
  tracker.Update(0, 100000);
  EXPECT_EQ(tracker.GetIntervalCount(), 1u);
  *now += 1;
  tracker.Update(0, 100000); // sent but nothing acknowledged
  EXPECT_EQ(tracker.GetLastEffective(), 0u);
  EXPECT_EQ(tracker.GetMaximum(), 3000u);

  tracker.AddSent(3000);
  tracker.Update(3000, 0); // equal to the maximum: no line
  EXPECT_TRUE(log.Texts().empty());

  for (uint32_t i = 0; i < 10; ++i)
  {
    tracker.AddSent(100 + i);
    tracker.Update(100 + i, 0);
  }
  EXPECT_EQ(tracker.GetIntervalCount(), 13u);
  EXPECT_EQ(tracker.GetHistoryMaximum(), 109u); // the 3,000s have left the history
  EXPECT_EQ(tracker.GetMaximum(), 3000u);
}

} // namespace UdpOutputTrackerTests
