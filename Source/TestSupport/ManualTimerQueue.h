#pragma once

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>

namespace zeliotest
{

// The clock and the pending waits behind ManualDeadlineTimerFactory. Time moves only when a test
// advances it; completions run on the advancing thread, never inside a timer call.
class ManualTimerQueue
{
public:
  explicit ManualTimerQueue(const boost::posix_time::ptime& start);

  boost::posix_time::ptime Now() const;
  std::uint64_t NewTimerId();

  void AddWait(std::uint64_t timerId, const boost::posix_time::ptime& expiry,
               kxasyncwrapper::IDeadlineTimer::WaitHandler handler);
  // Moves the timer's waits to the ready queue with operation_aborted; returns how many.
  std::size_t CancelWaits(std::uint64_t timerId);

  // Moves the clock forward, firing each wait at its expiry in expiry order (waits armed by the
  // handlers included) and the cancelled completions; returns the number of completions run.
  std::size_t Advance(const boost::posix_time::time_duration& duration);
  // Runs cancelled completions and waits already due, without moving the clock.
  std::size_t RunReady();
  // Moves the clock without running anything, as time passes while a handler works.
  void Elapse(const boost::posix_time::time_duration& duration);
  std::size_t PendingWaitCount() const;
  // Drops every wait and completion without running it, as destroying an io_context does.
  void DropAll();

private:
  struct Wait
  {
    std::uint64_t timerId = 0;
    std::uint64_t sequence = 0;
    boost::posix_time::ptime expiry;
    kxasyncwrapper::IDeadlineTimer::WaitHandler handler;
  };
  struct Completion
  {
    kxasyncwrapper::IDeadlineTimer::WaitHandler handler;
    bool aborted = false;
  };

  // Takes the next completion: a cancelled one first, else the earliest wait due by `until`.
  bool TakeNext(const boost::posix_time::ptime& until, Completion& next);

  mutable std::mutex m_Mutex;
  boost::posix_time::ptime m_Now;
  std::uint64_t m_NextTimerId = 1;
  std::uint64_t m_NextSequence = 1;
  std::list<Wait> m_Waits;
  std::deque<Completion> m_Ready;
};

} // namespace zeliotest
