#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstddef>
#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{

// A one-shot timer. Not synchronised: one owner (usually on its strand) uses each.
class IDeadlineTimer
{
public:
  // Receives success when the expiry is reached, boost::asio::error::operation_aborted when the
  // wait was cancelled.
  using WaitHandler = std::function<void(const boost::system::error_code&)>;

  virtual ~IDeadlineTimer();

  // Expiry := now + duration, cancelling pending waits; returns how many were cancelled. Throws
  // boost::system::system_error ("expires_from_now") on failure.
  virtual std::size_t ExpiresFromNow(const boost::posix_time::time_duration& duration) = 0;
  // Not-a-date-time before the first setting.
  virtual boost::posix_time::ptime ExpiresAt() const = 0;
  // Cancels pending waits, then sets the expiry; never throws.
  virtual std::size_t SetExpiresAt(const boost::posix_time::ptime& expiry) = 0;
  virtual void AsyncWait(WaitHandler handler) = 0;
  // Cancels pending waits; error is set to success.
  virtual std::size_t CancelNoThrow(boost::system::error_code& error) = 0;
  virtual void Cancel() = 0;
};

} // namespace kxasyncwrapper
