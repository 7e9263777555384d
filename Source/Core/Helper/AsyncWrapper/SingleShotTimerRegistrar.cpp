#include "Core/Helper/AsyncWrapper/SingleShotTimerRegistrar.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/Logging/Log.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>

namespace kxhelper
{

SingleShotTimerRegistrar::SingleShotTimerRegistrar()
  : SingleShotTimerRegistrar(
        boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService()))
{
}

SingleShotTimerRegistrar::SingleShotTimerRegistrar(
    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : m_TimerFactory(std::move(timerFactory))
{
}

SingleShotTimerRegistrar::~SingleShotTimerRegistrar()
{
  CancelTimers();
}

void SingleShotTimerRegistrar::RegisterTimer(std::function<void()> callback,
                                             const boost::posix_time::time_duration& delay)
{
  std::lock_guard<std::mutex> registrarLock(m_RegistrarMutex);
  if (!m_Accepting)
  {
    if (GetLogLevel() <= 200)
      Log(L"SingleShotTimerRegistrar::RegisterTimer: Timer registrations not possible.", 200);
    return;
  }

  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> timer = m_TimerFactory->CreateSharedTimer();
  {
    std::lock_guard<std::mutex> listLock(m_TimerListMutex);
    m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(),
                                  [](const boost::weak_ptr<kxasyncwrapper::IDeadlineTimer>& t) { return t.expired(); }),
                   m_Timers.end());
    m_Timers.push_back(timer);
  }
  timer->ExpiresFromNow(delay);
  // The wait owns the timer; releasing it after the callback lets the registrar's weak
  // reference expire.
  kxasyncwrapper::IDeadlineTimer& waiting = *timer;
  waiting.AsyncWait(
      [timer = std::move(timer), callback = std::move(callback)](const boost::system::error_code& error) mutable {
        if (!error && callback)
          callback();
        timer.reset();
      });
}

std::vector<boost::shared_ptr<kxasyncwrapper::IDeadlineTimer>> SingleShotTimerRegistrar::SnapshotLiveTimers()
{
  std::vector<boost::shared_ptr<kxasyncwrapper::IDeadlineTimer>> live;
  std::lock_guard<std::mutex> listLock(m_TimerListMutex);
  m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(),
                                [](const boost::weak_ptr<kxasyncwrapper::IDeadlineTimer>& t) { return t.expired(); }),
                 m_Timers.end());
  for (const boost::weak_ptr<kxasyncwrapper::IDeadlineTimer>& weak : m_Timers)
    if (boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> timer = weak.lock())
      live.push_back(std::move(timer));
  return live;
}

void SingleShotTimerRegistrar::CancelTimers()
{
  std::lock_guard<std::mutex> registrarLock(m_RegistrarMutex);
  m_Accepting = false;
  for (const boost::shared_ptr<kxasyncwrapper::IDeadlineTimer>& timer : SnapshotLiveTimers())
  {
    boost::system::error_code ignored;
    timer->CancelNoThrow(ignored);
  }
}

std::size_t SingleShotTimerRegistrar::GetLiveTimerCount()
{
  return SnapshotLiveTimers().size();
}

} // namespace kxhelper
