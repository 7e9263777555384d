#pragma once

#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstddef>
#include <memory>

namespace zeliotest
{

class ManualTimerQueue;

// A deadline timer factory whose clock moves only when the test says so: hand it (or a
// kxasyncwrapper::RecurringTimerFactory built on it) to the component under test, then
// Advance(seconds(30)) runs a 30-second time-out at once. Completions run on the thread that
// calls Advance or RunReady, in expiry order; cancelled waits complete with operation_aborted at
// the next call. Safe to arm timers from other threads meanwhile.
class ManualDeadlineTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  static boost::posix_time::ptime DefaultStart(); // 2024-01-01 00:00:00

  explicit ManualDeadlineTimerFactory(const boost::posix_time::ptime& start = DefaultStart());
  // Drops the waits still pending without running them, as destroying an io_context does.
  ~ManualDeadlineTimerFactory() override;

  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override;
  boost::posix_time::ptime Now() const override;

  // Returns the number of completions run.
  std::size_t Advance(const boost::posix_time::time_duration& duration);
  std::size_t RunReady();
  // Moves the clock without running anything: a handler that calls it "takes" that long.
  void Elapse(const boost::posix_time::time_duration& duration);
  std::size_t PendingWaitCount() const;

private:
  std::shared_ptr<ManualTimerQueue> m_Queue;
};

} // namespace zeliotest
