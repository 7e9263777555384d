#pragma once

#include "Core/Helper/Std/nn.h"

#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxasyncwrapper
{

class IRecurringTimer;

class IRecurringTimerFactory
{
public:
  virtual ~IRecurringTimerFactory();

  // repeat false makes the timer tick once; fixedRate schedules each tick one interval after the
  // previous expiry instead of one interval after the handler returned.
  virtual kxstd::nn<boost::shared_ptr<IRecurringTimer>> CreateTimer(std::function<void()> handler,
                                                                    const boost::posix_time::time_duration& interval,
                                                                    bool startNow = false, bool repeat = true,
                                                                    bool fixedRate = false) = 0;
};

} // namespace kxasyncwrapper
