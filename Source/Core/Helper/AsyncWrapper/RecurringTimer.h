#pragma once

#include "Core/Helper/AsyncWrapper/IRecurringTimer.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/thread/mutex.hpp>

#include <memory>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{

class IDeadlineTimer;

// The recurring timer behind RecurringTimerFactory; must be owned by a boost::shared_ptr
// (Start throws boost::bad_weak_ptr otherwise). Lock order: the registry of running timers,
// then this timer's mutex. Handlers always run without this timer's mutex.
class RecurringTimer : public IRecurringTimer, public boost::enable_shared_from_this<RecurringTimer>
{
public:
  RecurringTimer(std::unique_ptr<IDeadlineTimer> timer, std::function<void()> handler,
                 const boost::posix_time::time_duration& interval, bool repeat, bool fixedRate);
  ~RecurringTimer() override;
  RecurringTimer(const RecurringTimer&) = delete;
  RecurringTimer& operator=(const RecurringTimer&) = delete;

  void Start() override;
  void StopAndRunHandler() override;
  void Stop() override;
  void SetInterval(const boost::posix_time::time_duration& interval) override;
  boost::posix_time::time_duration GetInterval() override;
  void SetStopHandler(std::function<void()> stopHandler) override;

private:
  void ArmLocked();
  void OnTick(const boost::system::error_code& error);

  std::function<void()> m_StopHandler;
  std::unique_ptr<IDeadlineTimer> m_Timer;
  boost::mutex m_Mutex;
  std::function<void()> m_Handler;
  bool m_Stopped = false;
  boost::posix_time::time_duration m_Interval;
  bool m_Repeat;
  bool m_FixedRate;
};

} // namespace kxasyncwrapper
