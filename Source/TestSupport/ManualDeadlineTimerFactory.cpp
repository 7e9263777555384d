#include "TestSupport/ManualDeadlineTimerFactory.h"

#include "TestSupport/ManualDeadlineTimer.h"
#include "TestSupport/ManualTimerQueue.h"

#include <boost/make_shared.hpp>

namespace zeliotest
{

boost::posix_time::ptime ManualDeadlineTimerFactory::DefaultStart()
{
  return boost::posix_time::ptime(boost::gregorian::date(2024, 1, 1));
}

ManualDeadlineTimerFactory::ManualDeadlineTimerFactory(const boost::posix_time::ptime& start)
  : m_Queue(std::make_shared<ManualTimerQueue>(start))
{
}

ManualDeadlineTimerFactory::~ManualDeadlineTimerFactory()
{
  m_Queue->DropAll();
}

boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> ManualDeadlineTimerFactory::CreateSharedTimer()
{
  return boost::make_shared<ManualDeadlineTimer>(m_Queue);
}

std::unique_ptr<kxasyncwrapper::IDeadlineTimer> ManualDeadlineTimerFactory::CreateTimer()
{
  return std::make_unique<ManualDeadlineTimer>(m_Queue);
}

boost::posix_time::ptime ManualDeadlineTimerFactory::Now() const
{
  return m_Queue->Now();
}

std::size_t ManualDeadlineTimerFactory::Advance(const boost::posix_time::time_duration& duration)
{
  return m_Queue->Advance(duration);
}

std::size_t ManualDeadlineTimerFactory::RunReady()
{
  return m_Queue->RunReady();
}

void ManualDeadlineTimerFactory::Elapse(const boost::posix_time::time_duration& duration)
{
  m_Queue->Elapse(duration);
}

std::size_t ManualDeadlineTimerFactory::PendingWaitCount() const
{
  return m_Queue->PendingWaitCount();
}

} // namespace zeliotest
