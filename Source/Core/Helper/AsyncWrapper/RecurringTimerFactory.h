#pragma once

#include "Core/Helper/AsyncWrapper/IRecurringTimerFactory.h"

namespace kxasyncwrapper
{

class IDeadlineTimerFactory;

class RecurringTimerFactory : public IRecurringTimerFactory
{
public:
  // Timers on the process-wide default I/O service.
  RecurringTimerFactory();
  // Timers on the deadline timers of the given factory (tests pass a manual one).
  explicit RecurringTimerFactory(boost::shared_ptr<IDeadlineTimerFactory> deadlineTimerFactory);
  ~RecurringTimerFactory() override;

  kxstd::nn<boost::shared_ptr<IRecurringTimer>> CreateTimer(std::function<void()> handler,
                                                            const boost::posix_time::time_duration& interval,
                                                            bool startNow = false, bool repeat = true,
                                                            bool fixedRate = false) override;

private:
  boost::shared_ptr<IDeadlineTimerFactory> m_DeadlineTimerFactory; // empty: the default service
};

} // namespace kxasyncwrapper
