#include "Core/Helper/AsyncWrapper/RecurringTimerRegistry.h"

#include "Core/Helper/AsyncWrapper/RecurringTimer.h"

namespace kxasyncwrapper
{

RecurringTimerRegistry& RecurringTimerRegistry::Instance()
{
  static RecurringTimerRegistry* const s_Registry = new RecurringTimerRegistry();
  return *s_Registry;
}

void StopAllRecurringTimers()
{
  RecurringTimerRegistry& registry = RecurringTimerRegistry::Instance();
  boost::mutex::scoped_lock lock(registry.m_Mutex);
  registry.m_Stopping = true;
  // The timers leave the set when their cancelled waits complete, never inside this loop.
  for (const boost::shared_ptr<RecurringTimer>& timer : registry.m_Timers)
    timer->StopAndRunHandler();
}

std::size_t GetRunningRecurringTimerCount()
{
  RecurringTimerRegistry& registry = RecurringTimerRegistry::Instance();
  boost::mutex::scoped_lock lock(registry.m_Mutex);
  return registry.m_Timers.size();
}

bool IsRecurringTimerRegistered(const IRecurringTimer& timer)
{
  RecurringTimerRegistry& registry = RecurringTimerRegistry::Instance();
  boost::mutex::scoped_lock lock(registry.m_Mutex);
  for (const boost::shared_ptr<RecurringTimer>& registered : registry.m_Timers)
    if (static_cast<const IRecurringTimer*>(registered.get()) == &timer)
      return true;
  return false;
}

} // namespace kxasyncwrapper
