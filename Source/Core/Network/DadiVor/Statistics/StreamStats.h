#pragma once

// The network packet statistics ("NPS") of one carrier, kept when "CollectStreamStatistics" is
// on: per direction and per stream, a histogram of the time between consecutive packets and one
// of the number of packets per counting window, written to the log every two minutes and when
// the carrier stops. Packet periods are measured on the monotonic clock, so a step of the wall
// clock never shows as a huge interval.
//
// No lock: RecordStreamEvent runs on the strand given at construction, and so do the timers'
// handlers; only Stop runs its first report on the caller's thread. Owned by a boost shared
// pointer (the timers hold it until they are stopped).

#include "Core/Network/DadiVor/SteadyMicroClock.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace kxasyncwrapper
{
class IRecurringTimer;
class IRecurringTimerFactory;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class StreamStats : public boost::enable_shared_from_this<StreamStats>, private boost::noncopyable
{
public:
  enum SampleType : uint32_t
  {
    Sent = 0,
    Received = 1,
  };

  static constexpr int64_t ReportIntervalMicroseconds = 120000000;
  static constexpr int64_t DefaultWindowMicroseconds = 20000;
  static constexpr uint32_t PeriodBins = 10;
  static constexpr uint32_t CountBins = 100;
  // Stream ids come from the commands a peer sends: each object tracks this many per direction,
  // all objects of the process together MaxStreamsPerProcess; packets of further streams are
  // not counted.
  static constexpr size_t MaxStreams = 1024;
  static constexpr size_t MaxStreamsPerProcess = 65536;

  // settings: the window length in milliseconds (below 20: the default window) and the bin
  // width of the period histograms in microseconds (0 counts as 1). Without a timer factory the
  // timers run on the process-wide I/O service.
  StreamStats(kxasyncwrapper::IStrand& strand, const std::wstring& name, const std::pair<int32_t, uint32_t>& settings,
              boost::shared_ptr<kxasyncwrapper::IRecurringTimerFactory> timerFactory = {}, SteadyMicroClock clock = {});
  ~StreamStats();

  // One packet of a stream; the first event starts the timers. On the strand.
  void RecordStreamEvent(uint32_t streamId, SampleType type);
  // Reports now, then stops both timers, each running its handler a last time on the strand.
  void Stop();

  int64_t GetWindowLength() const { return m_WindowLength; }
  uint32_t GetBinWidth() const { return m_BinWidth; }

private:
  struct PeriodRecord
  {
    uint32_t streamId = 0;
    std::array<uint32_t, PeriodBins> bins{};
    uint32_t samples = 0;
    uint32_t largest = 0;
  };
  struct CountRecord
  {
    uint32_t streamId = 0;
    std::array<uint32_t, CountBins> bins{};
    uint32_t samples = 0;
    uint32_t largest = 0;
  };
  struct PeriodHistogram
  {
    std::unordered_map<uint32_t, PeriodRecord> records;
    // Steady microseconds of the direction's last packet, of any stream; 0 before the first.
    uint64_t lastEvent = 0;
  };
  struct CountHistogram
  {
    std::unordered_map<uint32_t, CountRecord> records;
    std::map<uint32_t, uint32_t> currentWindow;
  };

  void StartTimers();
  void CloseWindow();
  void Report();
  template <typename Record>
  void PrintMap(const std::wstring& title, std::unordered_map<uint32_t, Record>& records, bool showLargest,
                const std::wstring& subtitle) const;

  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_ReportTimer;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_WindowTimer;
  int64_t m_WindowLength;
  std::array<PeriodHistogram, 2> m_Periods;
  std::array<CountHistogram, 2> m_Counts;
  kxasyncwrapper::IStrand& m_Strand;
  std::wstring m_Name;
  uint32_t m_BinWidth;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimerFactory> m_TimerFactory;
  SteadyMicroClock m_Clock;
  // Streams this object holds against the process-wide bound.
  size_t m_TrackedStreams = 0;
};

} // namespace kxdadivor
