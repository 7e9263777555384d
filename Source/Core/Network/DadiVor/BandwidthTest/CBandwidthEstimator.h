#pragma once

// The frame around a carrier's link measurements: it registers the tests by type, keeps the
// schedule of their next runs, hands every received CMD_BANDWIDTH_TEST to its test and every
// evaluated answer to ReportResult. The carrier drives it: it arms a timer for
// GetTimeUntilNextTest, calls RunDueTest when it fires and passes received test packets to
// ProcessTestPacket (and arms the timer again when that returns true).
//
// The derived class sends (SendCommand, SendCommands) and takes the results (ReportResult);
// these are called from inside RunDueTest and ProcessTestPacket.

#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestResult.h"

#include <boost/core/noncopyable.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IBandwidthTest;

class CBandwidthEstimator : private boost::noncopyable
{
public:
  // Milliseconds of a monotonic clock that wraps at 32 bits.
  using TickClock = std::function<uint32_t()>;

  // GetTimeUntilNextTest when nothing is scheduled: arm no timer.
  static constexpr uint32_t NoTestScheduled = 0xFFFFFFFF;

  // The clock defaults to GetTickCount; tests pass the clock of their timers.
  explicit CBandwidthEstimator(TickClock tickClock = TickClock());
  virtual ~CBandwidthEstimator();

  // Hands a received test packet to its test. True when it was an answer, which reschedules its
  // test (the carrier then re-arms its timer); false for requests and for malformed packets.
  virtual bool ProcessTestPacket(const kxhelper::CCommand& command);
  virtual void SendCommand(const kxhelper::CCommand& command) = 0;
  // Sends the commands back to back, in vector order.
  virtual void SendCommands(const std::vector<kxhelper::CCommand>& commands) = 0;
  virtual void ReportResult(BandwidthTestResult result) = 0;

  // Registers the test under its type; a second test of a registered type is dropped.
  void AddTest(std::unique_ptr<IBandwidthTest> test);
  // Schedules every test within the first fifth of its interval. Callers call it only when
  // IsStarted is false.
  void Start();
  // Empties the schedule; the tests and their results stay.
  void Stop();
  bool IsStarted() const;
  bool HasDueTest();
  // Milliseconds until the earliest scheduled run, 0 when it is due, NoTestScheduled when none.
  uint32_t GetTimeUntilNextTest();
  // Takes the earliest due test off the schedule and starts it; nothing when none is due.
  void RunDueTest();
  // Throws BandwidthEstimatorException "test not found" for a type that is not registered.
  IBandwidthTest& FindTest(uint32_t testType);

private:
  struct ScheduleEntry
  {
    uint32_t due;
    IBandwidthTest* test;
  };

  // Heap order: the earliest due time on top. Compared by their signed distance, as the due
  // times wrap with the tick count: a plain comparison would put a run due just after the wrap
  // before one due just before it. Due times lie at most minutes apart, so this orders them.
  static bool IsLater(const ScheduleEntry& a, const ScheduleEntry& b)
  {
    return static_cast<int32_t>(a.due - b.due) > 0;
  }
  void ScheduleTest(IBandwidthTest& test, bool immediate);

  std::map<uint32_t, std::unique_ptr<IBandwidthTest>> m_Tests;
  std::mutex m_TestsMutex;
  // A min-heap on the due time; at most one entry per test.
  std::vector<ScheduleEntry> m_Schedule;
  std::recursive_mutex m_ScheduleMutex;
  std::atomic<bool> m_Started{false};
  TickClock m_TickClock;
};

} // namespace kxdadivor
