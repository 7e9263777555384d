#include "Core/Helper/AsyncWrapper/RecurringTimer.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerRegistry.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/system/error_code.hpp>

namespace kxasyncwrapper
{

RecurringTimer::RecurringTimer(std::unique_ptr<IDeadlineTimer> timer, std::function<void()> handler,
                               const boost::posix_time::time_duration& interval, bool repeat, bool fixedRate)
  : m_Timer(std::move(timer))
  , m_Handler(std::move(handler))
  , m_Interval(interval)
  , m_Repeat(repeat)
  , m_FixedRate(fixedRate)
{
}

RecurringTimer::~RecurringTimer() = default;

void RecurringTimer::Start()
{
  const boost::shared_ptr<RecurringTimer> self = shared_from_this();
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    m_Stopped = false;
  }
  {
    RecurringTimerRegistry& registry = RecurringTimerRegistry::Instance();
    boost::mutex::scoped_lock registryLock(registry.m_Mutex);
    if (registry.m_Stopping)
    {
      registryLock.unlock();
      StopAndRunHandler();
      return;
    }
    registry.m_Timers.insert(self);
  }
  boost::mutex::scoped_lock lock(m_Mutex);
  ArmLocked();
}

void RecurringTimer::StopAndRunHandler()
{
  std::function<void()> stopHandler;
  std::function<void()> tickHandler;
  {
    boost::mutex::scoped_lock lock(m_Mutex);
    stopHandler.swap(m_StopHandler);
    // Destroyed after the unlock: what it holds may lead back to this timer.
    tickHandler.swap(m_Handler);
    m_Stopped = true;
    boost::system::error_code ignored;
    m_Timer->CancelNoThrow(ignored);
  }
  tickHandler = nullptr;
  if (stopHandler)
    stopHandler();
}

void RecurringTimer::Stop()
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_Stopped = true;
  boost::system::error_code ignored;
  m_Timer->CancelNoThrow(ignored);
}

void RecurringTimer::SetInterval(const boost::posix_time::time_duration& interval)
{
  boost::mutex::scoped_lock lock(m_Mutex);
  m_Interval = interval;
}

boost::posix_time::time_duration RecurringTimer::GetInterval()
{
  boost::mutex::scoped_lock lock(m_Mutex);
  return m_Interval;
}

void RecurringTimer::SetStopHandler(std::function<void()> stopHandler)
{
  std::function<void()> previous;
  boost::mutex::scoped_lock lock(m_Mutex);
  previous.swap(m_StopHandler);
  m_StopHandler = std::move(stopHandler);
  lock.unlock();
}

void RecurringTimer::ArmLocked()
{
  if (m_Stopped)
    return;
  const boost::posix_time::ptime previousExpiry = m_Timer->ExpiresAt();
  // Fixed rate counts from the previous expiry, so a slow handler does not shift the schedule;
  // the first period counts from now.
  if (m_FixedRate && !previousExpiry.is_not_a_date_time())
    m_Timer->SetExpiresAt(previousExpiry + m_Interval);
  else
    m_Timer->ExpiresFromNow(m_Interval);
  const boost::shared_ptr<RecurringTimer> self = shared_from_this();
  m_Timer->AsyncWait([self](const boost::system::error_code& error) { self->OnTick(error); });
}

void RecurringTimer::OnTick(const boost::system::error_code& error)
{
  if (!error)
  {
    std::function<void()> handler;
    bool repeat = false;
    {
      boost::mutex::scoped_lock lock(m_Mutex);
      handler = m_Handler;
      repeat = m_Repeat;
    }
    if (handler)
      handler();
    if (repeat)
    {
      boost::mutex::scoped_lock lock(m_Mutex);
      ArmLocked();
    }
  }

  RecurringTimerRegistry& registry = RecurringTimerRegistry::Instance();
  boost::shared_ptr<RecurringTimer> removed;
  {
    boost::mutex::scoped_lock registryLock(registry.m_Mutex);
    boost::mutex::scoped_lock lock(m_Mutex);
    if (m_Stopped || !m_Repeat)
    {
      const auto found = registry.m_Timers.find(shared_from_this());
      if (found != registry.m_Timers.end())
      {
        removed = *found;
        registry.m_Timers.erase(found);
      }
    }
  }
}

} // namespace kxasyncwrapper
