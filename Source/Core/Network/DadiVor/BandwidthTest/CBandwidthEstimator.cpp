#include "Core/Network/DadiVor/BandwidthTest/CBandwidthEstimator.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/RandomNumber.h"
#include "Core/Helper/Std/Portability.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthEstimatorException.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"
#include "Core/Network/DadiVor/BandwidthTest/IBandwidthTest.h"
#include "Core/Network/DadiVor/BandwidthTest/TypeBandwithTestVisitor.h"
#include "Core/Network/DadiVor/ReceivedPayloadSize.h"

#include <algorithm>

namespace kxdadivor
{

namespace CBandwidthEstimatorDetail
{

// Interval multipliers by result quality 0 to 3: a test with consistent samples runs rarely.
constexpr uint32_t IntervalFactor[] = {1, 1, 12, 60};

bool IsDueBy(uint32_t due, uint32_t now)
{
  return static_cast<uint32_t>(now - due) < 0x7FFFFFFF;
}

} // namespace CBandwidthEstimatorDetail

CBandwidthEstimator::CBandwidthEstimator(TickClock tickClock)
  : m_TickClock(tickClock ? std::move(tickClock) : TickClock(&GetTickCount))
{
}

CBandwidthEstimator::~CBandwidthEstimator() = default;

void CBandwidthEstimator::AddTest(std::unique_ptr<IBandwidthTest> test)
{
  if (!test)
    return;
  TypeBandwithTestVisitor visitor;
  test->Accept(visitor);
  std::lock_guard<std::mutex> lock(m_TestsMutex);
  m_Tests.emplace(visitor.GetType(), std::move(test)); // keeps an already registered test
}

void CBandwidthEstimator::Start()
{
  std::lock_guard<std::mutex> lock(m_TestsMutex);
  for (auto& entry : m_Tests)
    ScheduleTest(*entry.second, true);
  m_Started = true;
}

void CBandwidthEstimator::Stop()
{
  std::lock_guard<std::recursive_mutex> lock(m_ScheduleMutex);
  m_Started = false;
  m_Schedule.clear();
}

bool CBandwidthEstimator::IsStarted() const
{
  return m_Started;
}

bool CBandwidthEstimator::HasDueTest()
{
  std::lock_guard<std::recursive_mutex> lock(m_ScheduleMutex);
  return m_Started && !m_Schedule.empty() && CBandwidthEstimatorDetail::IsDueBy(m_Schedule.front().due, m_TickClock());
}

uint32_t CBandwidthEstimator::GetTimeUntilNextTest()
{
  std::lock_guard<std::recursive_mutex> lock(m_ScheduleMutex);
  if (m_Schedule.empty())
    return NoTestScheduled;
  const uint32_t wait = m_Schedule.front().due - m_TickClock();
  return wait < 0x7FFFFFFF ? wait : 0;
}

void CBandwidthEstimator::RunDueTest()
{
  IBandwidthTest* test = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m_ScheduleMutex);
    if (!HasDueTest())
      return;
    std::pop_heap(m_Schedule.begin(), m_Schedule.end(), &IsLater);
    test = m_Schedule.back().test;
    m_Schedule.pop_back();
  }
  test->StartTest();
}

IBandwidthTest& CBandwidthEstimator::FindTest(uint32_t testType)
{
  std::lock_guard<std::mutex> lock(m_TestsMutex);
  const auto found = m_Tests.find(testType);
  if (found == m_Tests.end())
    throw BandwidthEstimatorException("test not found");
  return *found->second;
}

bool CBandwidthEstimator::ProcessTestPacket(const kxhelper::CCommand& command)
{
  const std::size_t size = ReceivedPayloadSize(command);
  const std::optional<BandwidthTestHeader> header = BandwidthTestHeader::Read(command.GetData(), size);
  if (!header || size < header->headerLength || header->headerLength < BandwidthTestHeader::Size)
    return false;
  const bool isResponse = header->isResponse != 0;
  try
  {
    IBandwidthTest& test = FindTest(header->testType);
    if (isResponse)
    {
      // An answer that gave no sample reports nothing, but the test keeps its turn: the peer did
      // answer, and dropping the test would end its measurements until the next start.
      if (test.ProcessTestResult(command.GetData(), size))
        ReportResult(test.GetResult());
      ScheduleTest(test, false);
    }
    else
    {
      test.ProcessTestRequest(command.GetData(), size);
    }
  }
  catch (const BandwidthEstimatorException& exception)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CBandwidthEstimator::ProcessTestPacket: ", exception);
  }
  return isResponse;
}

void CBandwidthEstimator::ScheduleTest(IBandwidthTest& test, bool immediate)
{
  if (!test.IsActive())
    return;
  const int32_t quality = test.GetResult().quality;
  if (quality < 0)
    return;
  const uint32_t factor = CBandwidthEstimatorDetail::IntervalFactor[std::min<int32_t>(quality, 3)];
  const uint32_t base = test.GetTestInterval() * factor;
  const uint32_t jitter = kxhelper::GetThreadRandomNumber(0, static_cast<uint32_t>(base * 0.2));
  const uint32_t due = m_TickClock() + jitter + (immediate ? 0 : base);

  std::lock_guard<std::recursive_mutex> lock(m_ScheduleMutex);
  // Every answer reschedules its test, and a peer may answer as often as it likes: keep one
  // entry per test, so that repeated answers neither grow the schedule nor multiply the runs.
  const bool scheduled = std::any_of(m_Schedule.begin(), m_Schedule.end(),
                                     [&test](const ScheduleEntry& entry) { return entry.test == &test; });
  if (scheduled)
    return;
  m_Schedule.push_back(ScheduleEntry{due, &test});
  std::push_heap(m_Schedule.begin(), m_Schedule.end(), &IsLater);
}

} // namespace kxdadivor
