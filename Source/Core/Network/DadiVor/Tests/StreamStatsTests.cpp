// Network packet statistics: the window setting, the period and count histograms with their
// report lines, the two-minute report on the manual clock, the last report at Stop, and the
// monotonic packet periods.
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Network/DadiVor/Statistics/StreamStats.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{
namespace StreamStatsTests
{

using kxdadivor::StreamStats;

// Runs posted work at once, on the posting thread: the tests drive everything from one thread.
class InPlaceStrand : public kxasyncwrapper::IStrand
{
public:
  void Post(std::function<void()>&& handler) override { handler(); }
  void PostCopy(const std::function<void()>& handler) override { handler(); }
  void Dispatch(std::function<void()>&& handler) override { handler(); }
  void DispatchCopy(const std::function<void()>& handler) override { handler(); }
  bool RunningInThisThread() const override { return true; }
};

struct StatsFixture
{
  explicit StatsFixture(std::pair<int32_t, uint32_t> settings = {20, 1000})
    : stats(boost::make_shared<StreamStats>(strand, L"Carrier[1]", settings,
                                            boost::make_shared<kxasyncwrapper::RecurringTimerFactory>(clock),
                                            [this] { return now; }))
  {
  }
  ~StatsFixture() { stats->Stop(); }
  void At(uint64_t time, uint32_t stream, StreamStats::SampleType type = StreamStats::Sent)
  {
    now = time;
    stats->RecordStreamEvent(stream, type);
  }

  zeliotest::LogCapture capture;
  InPlaceStrand strand;
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  uint64_t now = 0;
  boost::shared_ptr<StreamStats> stats;
};

const std::wstring Header = L"------------ Network Packet Statistics (NPS) - Carrier[1] - ";

TEST(StreamStats, WindowAndBinSettings)
{
  InPlaceStrand strand;
  const std::pair<int32_t, int64_t> cases[] = {{19, 20000}, {20, 20000}, {250, 250000}, {0, 20000}, {-5, 20000}};
  for (const auto& c : cases)
    EXPECT_EQ(StreamStats(strand, L"x", {c.first, 7}).GetWindowLength(), c.second) << c.first;
  EXPECT_EQ(StreamStats(strand, L"x", {20, 7}).GetBinWidth(), 7u);
}

TEST(StreamStats, HistogramsAndTheirReportLines)
{
  StatsFixture f;
  // The first packet gives no period; periods are per direction, across streams.
  f.At(1000, 7);
  f.At(3500, 7);
  f.At(4000, 9);
  f.At(20000, 7);
  f.At(20500, 3, StreamStats::Received);
  f.clock->Advance(boost::posix_time::milliseconds(20));
  f.capture.Clear();
  f.stats->Stop();
  const std::vector<std::wstring> expected = {
      Header + L"Sent packets periods -----------",
      L"NPS (StreamID=7): Sent packets periods: Max=16ms, Histogram (in 1ms bins) (#samples=2): #[2,3)=1, #[9,inf)=1, ",
      L"NPS (StreamID=9): Sent packets periods: Max=0ms, Histogram (in 1ms bins) (#samples=1): #[0,1)=1, ",
      Header + L"Sent packets counts within 20ms windows -----------",
      L"NPS (StreamID=7): Sent packets counts within 20ms windows: Histogram (#samples=1): #[3,4)=1, ",
      L"NPS (StreamID=9): Sent packets counts within 20ms windows: Histogram (#samples=1): #[1,2)=1, ",
      Header + L"Received packets counts within 20ms windows -----------",
      L"NPS (StreamID=3): Received packets counts within 20ms windows: Histogram (#samples=1): #[1,2)=1, ",
      // Stop closes a last window and reports again: streams seen once count empty windows.
      Header + L"Sent packets counts within 20ms windows -----------",
      L"NPS (StreamID=7): Sent packets counts within 20ms windows: Histogram (#samples=1): #[0,1)=1, ",
      L"NPS (StreamID=9): Sent packets counts within 20ms windows: Histogram (#samples=1): #[0,1)=1, ",
      Header + L"Received packets counts within 20ms windows -----------",
      L"NPS (StreamID=3): Received packets counts within 20ms windows: Histogram (#samples=1): #[0,1)=1, ",
  };
  EXPECT_EQ(f.capture.Texts(), expected);
}

TEST(StreamStats, ReportEveryTwoMinutesOnTheTimerClock)
{
  StatsFixture f({250, 1000});
  f.At(1000, 5);
  f.capture.Clear();
  f.clock->Advance(boost::posix_time::seconds(119));
  EXPECT_TRUE(f.capture.Texts().empty());
  f.clock->Advance(boost::posix_time::seconds(1));
  // The window with the packet and 478 empty ones: the report comes before the window that ends
  // with it.
  EXPECT_TRUE(f.capture.Contains(
      L"NPS (StreamID=5): Sent packets counts within 250ms windows: Histogram (#samples=479): #[0,1)=478, #[1,2)=1, "))
      << f.capture.Texts().size();
  f.capture.Clear();
  f.clock->Advance(boost::posix_time::seconds(120));
  EXPECT_TRUE(f.capture.Contains(
      L"NPS (StreamID=5): Sent packets counts within 250ms windows: Histogram (#samples=480): #[0,1)=480, "));
}

TEST(StreamStats, PeriodsOnAMonotonicClockAndNarrowBins)
{
  // Bin width 1: bins of a microsecond, shown as 0 ms.
  StatsFixture f({20, 1});
  f.At(10000, 1);
  f.At(12500, 1);
  // A clock that goes back gives 0, and a very long pause saturates instead of wrapping.
  f.At(12000, 2);
  f.At(12000 + 5000000000ull, 3);
  f.capture.Clear();
  f.stats->Stop();
  EXPECT_TRUE(f.capture.Contains(
      L"NPS (StreamID=1): Sent packets periods: Max=2ms, Histogram (in 0ms bins) (#samples=1): #[9,inf)=1, "));
  EXPECT_TRUE(f.capture.Contains(
      L"NPS (StreamID=2): Sent packets periods: Max=0ms, Histogram (in 0ms bins) (#samples=1): #[0,1)=1, "));
  EXPECT_TRUE(f.capture.Contains(
      L"NPS (StreamID=3): Sent packets periods: Max=4294967ms, Histogram (in 0ms bins) (#samples=1): #[9,inf)=1, "));
}

TEST(StreamStats, StreamsPerObjectAreBounded)
{
  StatsFixture f;
  for (uint32_t stream = 0; stream < StreamStats::MaxStreams + 10; ++stream)
    f.At(1000 + stream, stream);
  f.capture.Clear();
  f.stats->Stop();
  size_t countLines = 0;
  for (const std::wstring& text : f.capture.Texts())
    countLines +=
        text.find(L"Sent packets counts within 20ms windows: Histogram (#samples=1): #[1,2)=1") != std::wstring::npos;
  EXPECT_EQ(countLines, StreamStats::MaxStreams);
}

} // namespace StreamStatsTests
} // namespace DadiVorTests
