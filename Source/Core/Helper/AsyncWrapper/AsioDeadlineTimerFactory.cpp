#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimer.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

namespace kxasyncwrapper
{

AsioDeadlineTimerFactory::AsioDeadlineTimerFactory(boost::asio::io_context& ioContext)
  : m_IOContext(ioContext)
{
}

boost::shared_ptr<IDeadlineTimer> AsioDeadlineTimerFactory::CreateSharedTimer()
{
  return boost::make_shared<AsioDeadlineTimer>(m_IOContext);
}

std::unique_ptr<IDeadlineTimer> AsioDeadlineTimerFactory::CreateTimer()
{
  return std::make_unique<AsioDeadlineTimer>(m_IOContext);
}

boost::posix_time::ptime AsioDeadlineTimerFactory::Now() const
{
  return boost::posix_time::microsec_clock::universal_time();
}

} // namespace kxasyncwrapper
