#pragma once

#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxhelper
{

// Runs callbacks once after a delay and cancels all of them at once, after which it accepts no
// more. Holds its timers weakly: each lives through its own pending wait. Callbacks run on the
// timers' I/O service without any lock of the registrar.
class SingleShotTimerRegistrar
{
public:
  // Timers on the process-wide default I/O service.
  SingleShotTimerRegistrar();
  explicit SingleShotTimerRegistrar(boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory);
  // Cancels what is left.
  ~SingleShotTimerRegistrar();
  SingleShotTimerRegistrar(const SingleShotTimerRegistrar&) = delete;
  SingleShotTimerRegistrar& operator=(const SingleShotTimerRegistrar&) = delete;

  void RegisterTimer(std::function<void()> callback, const boost::posix_time::time_duration& delay);
  // Closes registrations for good and cancels every pending timer.
  void CancelTimers();

  // The timers still alive (those whose callbacks ran or were cancelled are purged).
  std::size_t GetLiveTimerCount();

private:
  std::vector<boost::shared_ptr<kxasyncwrapper::IDeadlineTimer>> SnapshotLiveTimers();

  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  std::mutex m_TimerListMutex;
  std::vector<boost::weak_ptr<kxasyncwrapper::IDeadlineTimer>> m_Timers;
  std::mutex m_RegistrarMutex;
  bool m_Accepting = true;
};

} // namespace kxhelper
