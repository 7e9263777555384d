#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace kxasyncwrapper
{

class IDeadlineTimer;

// Where components get their one-shot timers and their idea of "now". Tests hand components a
// manually advanced factory (zeliotest::ManualDeadlineTimerFactory) so that a time-out of
// seconds runs in no time.
class IDeadlineTimerFactory
{
public:
  virtual ~IDeadlineTimerFactory();

  virtual boost::shared_ptr<IDeadlineTimer> CreateSharedTimer() = 0;
  virtual std::unique_ptr<IDeadlineTimer> CreateTimer() = 0;
  // The current UTC time of the clock the timers run on.
  virtual boost::posix_time::ptime Now() const = 0;
};

} // namespace kxasyncwrapper
