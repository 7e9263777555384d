#pragma once

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

#include <memory>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{

// An IDeadlineTimer over a boost.asio deadline timer (UTC microsecond clock). The asio timer
// lives behind a pointer to keep asio out of this header.
class AsioDeadlineTimer : public IDeadlineTimer
{
public:
  explicit AsioDeadlineTimer(boost::asio::io_context& ioContext);
  ~AsioDeadlineTimer() override;
  AsioDeadlineTimer(const AsioDeadlineTimer&) = delete;
  AsioDeadlineTimer& operator=(const AsioDeadlineTimer&) = delete;

  std::size_t ExpiresFromNow(const boost::posix_time::time_duration& duration) override;
  boost::posix_time::ptime ExpiresAt() const override;
  std::size_t SetExpiresAt(const boost::posix_time::ptime& expiry) override;
  void AsyncWait(WaitHandler handler) override;
  std::size_t CancelNoThrow(boost::system::error_code& error) override;
  void Cancel() override;

private:
  struct TimerHolder;
  std::unique_ptr<TimerHolder> m_Timer;
};

} // namespace kxasyncwrapper
