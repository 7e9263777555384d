#include "TestSupport/ManualDeadlineTimer.h"

#include "TestSupport/ManualTimerQueue.h"

#include <boost/system/error_code.hpp>

namespace zeliotest
{

ManualDeadlineTimer::ManualDeadlineTimer(std::shared_ptr<ManualTimerQueue> queue)
  : m_Queue(std::move(queue))
  , m_Id(m_Queue->NewTimerId())
{
}

ManualDeadlineTimer::~ManualDeadlineTimer()
{
  m_Queue->CancelWaits(m_Id);
}

std::size_t ManualDeadlineTimer::ExpiresFromNow(const boost::posix_time::time_duration& duration)
{
  const std::size_t cancelled = m_Queue->CancelWaits(m_Id);
  m_Expiry = m_Queue->Now() + duration;
  return cancelled;
}

boost::posix_time::ptime ManualDeadlineTimer::ExpiresAt() const
{
  return m_Expiry;
}

std::size_t ManualDeadlineTimer::SetExpiresAt(const boost::posix_time::ptime& expiry)
{
  const std::size_t cancelled = m_Queue->CancelWaits(m_Id);
  m_Expiry = expiry;
  return cancelled;
}

void ManualDeadlineTimer::AsyncWait(WaitHandler handler)
{
  m_Queue->AddWait(m_Id, m_Expiry, std::move(handler));
}

std::size_t ManualDeadlineTimer::CancelNoThrow(boost::system::error_code& error)
{
  error = boost::system::error_code();
  return m_Queue->CancelWaits(m_Id);
}

void ManualDeadlineTimer::Cancel()
{
  m_Queue->CancelWaits(m_Id);
}

} // namespace zeliotest
