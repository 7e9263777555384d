#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <cstddef>
#include <set>

namespace kxasyncwrapper
{

class IRecurringTimer;
class RecurringTimer;

// The process-wide set of running recurring timers; it keeps them alive until they stop.
class RecurringTimerRegistry
{
public:
  // Never destroyed: worker threads may still complete waits while static objects go away.
  static RecurringTimerRegistry& Instance();

  boost::mutex m_Mutex;
  std::set<boost::shared_ptr<RecurringTimer>> m_Timers;
  bool m_Stopping = false;
};

// Stops every running recurring timer with its stop handler (with the registry locked, so a stop
// handler must not start a recurring timer) and makes every later Start stop at once.
void StopAllRecurringTimers();

// For diagnostics: the number of registered timers and whether one of them is registered.
std::size_t GetRunningRecurringTimerCount();
bool IsRecurringTimerRegistered(const IRecurringTimer& timer);

} // namespace kxasyncwrapper
