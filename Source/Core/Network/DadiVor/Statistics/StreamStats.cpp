#include "Core/Network/DadiVor/Statistics/StreamStats.h"

#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace kxdadivor
{

namespace StreamStatsDetail
{

std::atomic<size_t> s_TrackedStreams{0};

const wchar_t* const DirectionWords[2] = {L"Sent", L"Received"};

template <typename Bins>
void AddSample(Bins& bins, uint32_t& samples, uint32_t& largest, uint32_t value)
{
  const size_t bin = std::min<size_t>(value, bins.size() - 1);
  ++bins[bin];
  ++samples;
  largest = std::max(largest, value);
}

} // namespace StreamStatsDetail

StreamStats::StreamStats(kxasyncwrapper::IStrand& strand, const std::wstring& name,
                         const std::pair<int32_t, uint32_t>& settings,
                         boost::shared_ptr<kxasyncwrapper::IRecurringTimerFactory> timerFactory, SteadyMicroClock clock)
  : m_WindowLength(settings.first < DefaultWindowMicroseconds / 1000 ? DefaultWindowMicroseconds
                                                                     : int64_t(settings.first) * 1000)
  , m_Strand(strand)
  , m_Name(name)
  , m_BinWidth(settings.second)
  , m_TimerFactory(timerFactory ? std::move(timerFactory) : boost::make_shared<kxasyncwrapper::RecurringTimerFactory>())
  , m_Clock(clock ? std::move(clock) : DefaultSteadyMicroClock())
{
}

StreamStats::~StreamStats()
{
  StreamStatsDetail::s_TrackedStreams -= m_TrackedStreams;
}

void StreamStats::StartTimers()
{
  const boost::shared_ptr<StreamStats> self = shared_from_this();
  auto onStrand = [self](void (StreamStats::*work)()) {
    return [self, work]() { self->m_Strand.Post([self, work]() { (self.get()->*work)(); }); };
  };
  m_ReportTimer = m_TimerFactory
                      ->CreateTimer(onStrand(&StreamStats::Report),
                                    boost::posix_time::microseconds(ReportIntervalMicroseconds), false)
                      .as_nullable();
  m_WindowTimer =
      m_TimerFactory
          ->CreateTimer(onStrand(&StreamStats::CloseWindow), boost::posix_time::microseconds(m_WindowLength), false)
          .as_nullable();
  // Stop runs each handler one last time.
  m_ReportTimer->SetStopHandler(onStrand(&StreamStats::Report));
  m_WindowTimer->SetStopHandler(onStrand(&StreamStats::CloseWindow));
  m_ReportTimer->Start();
  m_WindowTimer->Start();
}

void StreamStats::RecordStreamEvent(uint32_t streamId, SampleType type)
{
  if (type > Received)
    return;
  if (!m_ReportTimer && !m_WindowTimer)
    StartTimers();

  CountHistogram& counts = m_Counts[type];
  auto window = counts.currentWindow.find(streamId);
  if (window == counts.currentWindow.end())
  {
    if (counts.currentWindow.size() >= MaxStreams)
      return;
    if (++StreamStatsDetail::s_TrackedStreams > MaxStreamsPerProcess)
    {
      --StreamStatsDetail::s_TrackedStreams;
      return;
    }
    ++m_TrackedStreams;
    window = counts.currentWindow.emplace(streamId, 0).first;
  }

  PeriodHistogram& periods = m_Periods[type];
  const uint64_t now = m_Clock();
  if (periods.lastEvent != 0)
  {
    // A long pause saturates instead of wrapping to a small interval.
    const uint64_t elapsed = now > periods.lastEvent ? now - periods.lastEvent : 0;
    const uint32_t interval = static_cast<uint32_t>(std::min<uint64_t>(elapsed, std::numeric_limits<uint32_t>::max()));
    PeriodRecord& record = periods.records[streamId];
    record.streamId = streamId;
    StreamStatsDetail::AddSample(record.bins, record.samples, record.largest, interval / std::max(m_BinWidth, 1u));
    // The largest value is the interval itself, not its bin.
    record.largest = std::max(record.largest, interval);
  }
  // 0 marks "no packet yet": a clock at 0 still counts as one.
  periods.lastEvent = std::max<uint64_t>(now, 1);
  ++window->second;
}

void StreamStats::CloseWindow()
{
  for (CountHistogram& counts : m_Counts)
  {
    for (auto& window : counts.currentWindow)
    {
      CountRecord& record = counts.records[window.first];
      record.streamId = window.first;
      StreamStatsDetail::AddSample(record.bins, record.samples, record.largest, window.second);
      window.second = 0;
    }
  }
}

template <typename Record>
void StreamStats::PrintMap(const std::wstring& title, std::unordered_map<uint32_t, Record>& records, bool showLargest,
                           const std::wstring& subtitle) const
{
  if (!records.empty() && kxhelper::GetLogLevel() <= 100)
  {
    kxhelper::LogF(100, L"------------ Network Packet Statistics (NPS) - %1% - %2% -----------", m_Name, title);
    // In stream order, so that reports of one carrier read alike.
    std::vector<const Record*> ordered;
    for (const auto& entry : records)
      ordered.push_back(&entry.second);
    std::sort(ordered.begin(), ordered.end(),
              [](const Record* a, const Record* b) { return a->streamId < b->streamId; });
    for (const Record* record : ordered)
    {
      std::wstring line = L"NPS (StreamID=" + std::to_wstring(record->streamId) + L"): " + title + L": ";
      if (showLargest)
        line += L"Max=" + std::to_wstring(record->largest / 1000) + L"ms, ";
      line += subtitle + L" (#samples=" + std::to_wstring(record->samples) + L"): ";
      for (size_t bin = 0; bin < record->bins.size(); ++bin)
      {
        if (record->bins[bin] == 0)
          continue;
        line += L"#[" + std::to_wstring(bin) + L",";
        line += bin + 1 == record->bins.size() ? std::wstring(L"inf)=") : std::to_wstring(bin + 1) + L")=";
        line += std::to_wstring(record->bins[bin]) + L", ";
      }
      kxhelper::LogF(100, L"%1%", line);
    }
  }
  records.clear();
}

void StreamStats::Report()
{
  for (uint32_t direction = 0; direction < 2; ++direction)
  {
    const std::wstring word = StreamStatsDetail::DirectionWords[direction];
    PrintMap(word + L" packets periods", m_Periods[direction].records, true,
             L"Histogram (in " + std::to_wstring(m_BinWidth / 1000) + L"ms bins)");
    PrintMap(word + L" packets counts within " + std::to_wstring(m_WindowLength / 1000) + L"ms windows",
             m_Counts[direction].records, false, L"Histogram");
  }
}

void StreamStats::Stop()
{
  Report();
  if (m_WindowTimer)
    m_WindowTimer->StopAndRunHandler();
  if (m_ReportTimer)
    m_ReportTimer->StopAndRunHandler();
}

} // namespace kxdadivor
