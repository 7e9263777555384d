#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/RecurringTimer.h"

#include <boost/make_shared.hpp>

namespace kxasyncwrapper
{

RecurringTimerFactory::RecurringTimerFactory() = default;

RecurringTimerFactory::RecurringTimerFactory(boost::shared_ptr<IDeadlineTimerFactory> deadlineTimerFactory)
  : m_DeadlineTimerFactory(std::move(deadlineTimerFactory))
{
}

RecurringTimerFactory::~RecurringTimerFactory() = default;

kxstd::nn<boost::shared_ptr<IRecurringTimer>>
RecurringTimerFactory::CreateTimer(std::function<void()> handler, const boost::posix_time::time_duration& interval,
                                   bool startNow, bool repeat, bool fixedRate)
{
  std::unique_ptr<IDeadlineTimer> deadlineTimer = m_DeadlineTimerFactory
                                                      ? m_DeadlineTimerFactory->CreateTimer()
                                                      : AsioDeadlineTimerFactory(GetDefaultIOService()).CreateTimer();
  auto timer =
      boost::make_shared<RecurringTimer>(std::move(deadlineTimer), std::move(handler), interval, repeat, fixedRate);
  if (startNow)
    timer->Start();
  return kxstd::nn<boost::shared_ptr<IRecurringTimer>>(timer);
}

} // namespace kxasyncwrapper
