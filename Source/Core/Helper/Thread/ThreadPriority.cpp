#include "Core/Helper/Thread/ThreadPriority.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Thread/ThreadIdentity.h"

#include <boost/thread/thread.hpp>

#include <pthread.h>
#include <sched.h>

namespace kxhelper
{

bool IncreaseThreadPriority(boost::thread& thread)
{
  // A thread object without a thread has no handle to ask; the scheduling calls would crash.
  bool changed = false;
  if (thread.get_id() != boost::thread::id())
  {
    const pthread_t handle = thread.native_handle();
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(handle, &policy, &parameters) == 0)
    {
      const int maximum = sched_get_priority_max(policy);
      if (maximum != -1)
      {
        parameters.sched_priority = maximum;
        changed = pthread_setschedparam(handle, policy, &parameters) == 0;
      }
    }
  }
  if (!changed)
    LogF(200, L"Unable to increase the thread priority for thread %1%", ThreadIdentityText(thread));
  return changed;
}

} // namespace kxhelper
