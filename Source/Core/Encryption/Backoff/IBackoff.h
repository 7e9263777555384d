#pragma once

#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxencrypt
{
namespace Backoff
{

// Spaces out repeated attempts of an operation.
class IBackoff
{
public:
  using Handler = std::function<void(const boost::system::error_code&)>;

  virtual ~IBackoff();
  // Calls the handler exactly once: when the next attempt may run (the timer's success code),
  // with BackoffError::CanNotSchedule at once while another attempt is waiting, or with
  // BackoffError::Canceled once the back-off is cancelled.
  virtual void Do(Handler handler) = 0;
  // Stops the back-off for good; a waiting handler gets BackoffError::Canceled.
  virtual void Cancel() = 0;
};

} // namespace Backoff
} // namespace kxencrypt
