#pragma once

#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// Makes AsioDeadlineTimer objects on an io_context that someone else owns; "now" is the UTC
// microsecond clock.
class AsioDeadlineTimerFactory : public IDeadlineTimerFactory
{
public:
  explicit AsioDeadlineTimerFactory(boost::asio::io_context& ioContext);

  boost::shared_ptr<IDeadlineTimer> CreateSharedTimer() override;
  std::unique_ptr<IDeadlineTimer> CreateTimer() override;
  boost::posix_time::ptime Now() const override;

private:
  boost::asio::io_context& m_IOContext;
};

} // namespace kxasyncwrapper
