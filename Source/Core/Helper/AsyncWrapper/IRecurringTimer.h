#pragma once

#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <functional>

namespace kxasyncwrapper
{

// A timer that calls its handler every interval until stopped. A running timer keeps itself
// alive: its owner may drop it and it keeps ticking until someone stops it.
class IRecurringTimer
{
public:
  virtual ~IRecurringTimer();

  // Arms the first period; starting a running timer re-arms it. After StopAllRecurringTimers the
  // timer stops at once and runs its stop handler instead.
  virtual void Start() = 0;
  // Stops, drops the tick handler and runs the stop handler once (outside the timer's lock).
  virtual void StopAndRunHandler() = 0;
  // Stops and cancels the pending wait. A tick handler already running runs to its end.
  virtual void Stop() = 0;
  // Takes effect from the next arming on.
  virtual void SetInterval(const boost::posix_time::time_duration& interval) = 0;
  virtual boost::posix_time::time_duration GetInterval() = 0;
  virtual void SetStopHandler(std::function<void()> stopHandler) = 0;
};

} // namespace kxasyncwrapper
