#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <memory>

namespace UdpStatisticsTests
{

using kxdadivor::UdpStatistics;

struct Clock
{
  std::shared_ptr<uint64_t> ms = std::make_shared<uint64_t>(1000000);
  kxdadivor::UdpClock Get() const
  {
    auto value = ms;
    return [value] { return *value; };
  }
};

TEST(UdpStatistics, ReportsMovedCountersInIdOrderAfterTheInterval)
{
  zeliotest::LogCapture log;
  Clock clock;
  {
    UdpStatistics statistics(30, clock.Get());
    statistics.SetOwnerId(77);
    statistics.Add(UdpStatistics::ResendRequested, 3);
    statistics.Add(UdpStatistics::Duplicate, 1);
    *clock.ms += 29999;
    statistics.Add(UdpStatistics::NotFound, 0);
    EXPECT_FALSE(log.ContainsSubstring(L"UDP statistics"));
    statistics.Report();
    log.Clear();
    statistics.Add(UdpStatistics::Duplicate, 1);
    *clock.ms += 30000;
    // The add that passes the interval counts first, then reports.
    statistics.Add(UdpStatistics::Duplicate, 1);
    EXPECT_TRUE(log.Contains(L"UdpConnection[77]: UDP statistics: dp=2 "));
    log.Clear();
  }
  // Nothing held at destruction: nothing logged.
  EXPECT_FALSE(log.ContainsSubstring(L"UDP statistics"));
}

TEST(UdpStatistics, DestructionReportsHeldCountersAndNamesFollowTheTable)
{
  zeliotest::LogCapture log;
  {
    UdpStatistics statistics(30);
    for (int id = 0; id < UdpStatistics::CounterCount; ++id)
    {
      statistics.Add(id, static_cast<uint32_t>(id + 1));
    }
  }
  EXPECT_TRUE(log.Contains(L"UdpConnection[0]: UDP statistics: rf=1 ip=2 wa=3 ts=4 rp=5 dp=6 nf=7 th=8 rrp=9 "
                           L"prp=10 tl=11 scf=12 nb=13 cdp=14 fc=15 "));
}

} // namespace UdpStatisticsTests
