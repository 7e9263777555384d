#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace AsioStatisticsTests
{

using kxdadivor::CAsioStatistics;
using kxdadivor::CStatisticsBase;

TEST(AsioStatistics, NamesAndLinks)
{
  const CAsioStatistics statistics;
  std::set<std::wstring> counters, gauges;
  for (uint32_t i = 0; i < 42; ++i)
  {
    counters.insert(statistics.GetCounterName(i));
    gauges.insert(statistics.GetGaugeName(i));
  }
  EXPECT_EQ(counters.size(), 42u);
  EXPECT_EQ(gauges.size(), 42u);
  EXPECT_EQ(counters.count(L""), 0u);
  EXPECT_EQ(statistics.GetCounterName(0), L"TransferRateI [B]");
  EXPECT_EQ(statistics.GetCounterName(34), L"Received Cmd by Offline-Client");
  EXPECT_EQ(statistics.GetCounterName(41), L"Ziduz Messages");
  EXPECT_EQ(statistics.GetGaugeName(0), L"Active KeepAlives");
  EXPECT_EQ(statistics.GetGaugeName(23), L"Established IPv6 connection Port 5938");
  EXPECT_EQ(statistics.GetGaugeName(24), L"Established IPv6 connection port 8080");
  EXPECT_EQ(statistics.GetGaugeName(41), L"Ziduz Queue");

  // gauge -> (increment-linked, decrement-linked); every other gauge has none.
  const std::map<uint32_t, std::pair<uint32_t, uint32_t>> links = {
      {1, {25, 26}}, {2, {27, 28}}, {4, {30, 31}}, {7, {32, CStatisticsBase::NoCounter}}};
  for (uint32_t gauge = 0; gauge < 42; ++gauge)
  {
    const auto link = links.find(gauge);
    const std::pair<uint32_t, uint32_t> expected =
        link != links.end() ? link->second : std::make_pair(CStatisticsBase::NoCounter, CStatisticsBase::NoCounter);
    EXPECT_EQ(statistics.GetIncrementLink(gauge), expected.first) << gauge;
    EXPECT_EQ(statistics.GetDecrementLink(gauge), expected.second) << gauge;
  }
}

TEST(AsioStatistics, CountersAndLinkedGauges)
{
  CAsioStatistics statistics;
  statistics.Increase(2, 0);
  EXPECT_EQ(statistics.GetCounter(2), 0u);
  statistics.Increase(2, 1500);
  statistics.Increase(2, 0xFFFFFFFFull + 1);
  EXPECT_EQ(statistics.GetCounter(2), 1500u + 0x100000000ull);

  EXPECT_EQ(statistics.IncreaseGauge(1), 1);
  EXPECT_EQ(statistics.IncreaseGauge(1), 2);
  EXPECT_EQ(statistics.DecreaseGauge(1), 1);
  EXPECT_EQ(statistics.GetGauge(1), 1);
  EXPECT_EQ(statistics.GetCounter(25), 2u);
  EXPECT_EQ(statistics.GetCounter(26), 1u);

  // Gauge 7 counts its raises only; an unlinked gauge touches no counter, and may go below 0.
  statistics.IncreaseGauge(7);
  statistics.DecreaseGauge(7);
  EXPECT_EQ(statistics.GetCounter(32), 1u);
  EXPECT_EQ(statistics.DecreaseGauge(8), -1);
  uint64_t total = 0;
  for (uint32_t counter = 0; counter < 42; ++counter)
    total += statistics.GetCounter(counter);
  EXPECT_EQ(total, 1500u + 0x100000000ull + 2 + 1 + 1);
}

TEST(AsioStatistics, KeepAliveEndedLowersTheGaugeAndSignalsOncePerCall)
{
  CAsioStatistics statistics;
  int signalled = 0;
  boost::signals2::scoped_connection connection = statistics.ConnectKeepAliveEnded([&] {
    // The gauge is already lowered when the slot runs.
    EXPECT_EQ(statistics.GetGauge(CAsioStatistics::ActiveKeepAlivesGauge), 3 - ++signalled);
  });
  statistics.IncreaseGauge(0);
  statistics.IncreaseGauge(0);
  statistics.IncreaseGauge(0);
  statistics.KeepAliveEnded();
  statistics.KeepAliveEnded();
  EXPECT_EQ(signalled, 2);
  connection.disconnect();
  statistics.KeepAliveEnded();
  EXPECT_EQ(signalled, 2);
  EXPECT_EQ(statistics.GetGauge(0), 0);
}

TEST(AsioStatistics, PortGauges)
{
  const CAsioStatistics statistics;
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"Connection Port 80", L"Established IPv6 connection Port 80"},
      {L"Connection Port 443", L"Established IPv6 connection Port 443"},
      {L"Connection Port 843", L"Established IPv6 connection Port 843"},
      {L"Connection Port 5938", L"Established IPv6 connection Port 5938"},
      {L"Connection Port 5937", L"Established IPv6 connection Port 5937"},
      {L"Connection Port 5936", L"Established IPv6 connection Port 5936"},
      {L"Connection Port UDP", L""},
      {L"Connection Port 8080", L"Established IPv6 connection port 8080"},
  };
  for (uint32_t index = 0; index < expected.size(); ++index)
  {
    EXPECT_EQ(statistics.GetGaugeName(CAsioStatistics::GetConnectionGauge(index)), expected[index].first);
    const uint32_t v6 = CAsioStatistics::GetIPv6ConnectionGauge(index);
    if (expected[index].second.empty())
      EXPECT_EQ(v6, CAsioStatistics::NoGauge);
    else
      EXPECT_EQ(statistics.GetGaugeName(v6), expected[index].second);
  }
  EXPECT_EQ(CAsioStatistics::GetConnectionGauge(8), CAsioStatistics::NoGauge);
  EXPECT_EQ(CAsioStatistics::GetIPv6ConnectionGauge(8), CAsioStatistics::NoGauge);
}

// A number of 42 or more is a caller's fault: it asserts in debug builds and is ignored
// otherwise, writing nowhere.
TEST(AsioStatisticsDeathTest, NumbersOutOfRange)
{
  CAsioStatistics statistics;
  EXPECT_DEBUG_DEATH(statistics.Increase(42, 1), "counter number out of range");
  EXPECT_DEBUG_DEATH(statistics.IncreaseGauge(42), "gauge number out of range");
  EXPECT_DEBUG_DEATH(statistics.DecreaseGauge(0xFFFFFFFF), "gauge number out of range");
  EXPECT_DEBUG_DEATH(statistics.GetGauge(100), "gauge number out of range");
#ifdef NDEBUG
  EXPECT_EQ(statistics.GetGauge(42), 0);
  EXPECT_EQ(statistics.GetCounterName(42), L"");
#endif
}

TEST(AsioStatistics, UpdatesFromManyThreadsAddUp)
{
  CAsioStatistics statistics;
  constexpr int Threads = 8, Rounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&statistics, t] {
      for (int i = 0; i < Rounds; ++i)
      {
        statistics.Increase(0, 3);
        statistics.Increase(1 + t % 2, 1);
        statistics.IncreaseGauge(2);
        statistics.DecreaseGauge(2);
        statistics.IncreaseGauge(25);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(statistics.GetCounter(0), 3u * Threads * Rounds);
  EXPECT_EQ(statistics.GetCounter(1) + statistics.GetCounter(2), uint64_t(Threads) * Rounds);
  EXPECT_EQ(statistics.GetGauge(2), 0);
  EXPECT_EQ(statistics.GetCounter(27), uint64_t(Threads) * Rounds);
  EXPECT_EQ(statistics.GetCounter(28), uint64_t(Threads) * Rounds);
  EXPECT_EQ(statistics.GetGauge(25), Threads * Rounds);
}

TEST(AsioStatistics, ProcessWideInstance)
{
  EXPECT_FALSE(kxdadivor::GetAsioStatistics());
  const boost::shared_ptr<CAsioStatistics> statistics = boost::shared_ptr<CAsioStatistics>(new CAsioStatistics);
  kxdadivor::SetAsioStatistics(statistics);
  kxdadivor::GetAsioStatistics()->Increase(5, 1);
  EXPECT_EQ(statistics->GetCounter(5), 1u);
  kxdadivor::SetAsioStatistics({});
  EXPECT_FALSE(kxdadivor::GetAsioStatistics());
}

} // namespace AsioStatisticsTests
