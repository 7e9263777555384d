#include "Core/Helper/AsyncWrapper/AsioDeadlineTimer.h"

#include <boost/asio/deadline_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

namespace kxasyncwrapper
{

struct AsioDeadlineTimer::TimerHolder
{
  explicit TimerHolder(boost::asio::io_context& ioContext)
    : timer(ioContext)
  {
  }
  boost::asio::deadline_timer timer;
};

AsioDeadlineTimer::AsioDeadlineTimer(boost::asio::io_context& ioContext)
  : m_Timer(new TimerHolder(ioContext))
{
}

AsioDeadlineTimer::~AsioDeadlineTimer() = default;

std::size_t AsioDeadlineTimer::ExpiresFromNow(const boost::posix_time::time_duration& duration)
{
  return m_Timer->timer.expires_from_now(duration);
}

boost::posix_time::ptime AsioDeadlineTimer::ExpiresAt() const
{
  return m_Timer->timer.expires_at();
}

std::size_t AsioDeadlineTimer::SetExpiresAt(const boost::posix_time::ptime& expiry)
{
  try
  {
    return m_Timer->timer.expires_at(expiry);
  }
  catch (const boost::system::system_error&)
  {
    return 0;
  }
}

void AsioDeadlineTimer::AsyncWait(WaitHandler handler)
{
  m_Timer->timer.async_wait(std::move(handler));
}

std::size_t AsioDeadlineTimer::CancelNoThrow(boost::system::error_code& error)
{
  std::size_t cancelled = 0;
  try
  {
    cancelled = m_Timer->timer.cancel();
  }
  catch (const boost::system::system_error&)
  {
  }
  error = boost::system::error_code();
  return cancelled;
}

void AsioDeadlineTimer::Cancel()
{
  m_Timer->timer.cancel();
}

} // namespace kxasyncwrapper
