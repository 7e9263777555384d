#include "Core/Encryption/Backoff/Backoff.h"

#include "Core/Encryption/Backoff/BackoffError.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

#include <boost/asio/error.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace kxencrypt
{
namespace Backoff
{

class Backoff::Implementation : public boost::enable_shared_from_this<Backoff::Implementation>
{
public:
  using TimerPtr = kxstd::nn<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>>;

  Implementation(TimerFactory timerFactory, TimeStrategy strategy)
    : m_TimerFactory(std::move(timerFactory))
    , m_Strategy(std::move(strategy))
  {
    m_Timer.emplace(m_TimerFactory());
    // The first attempt is not delayed.
    (*m_Timer)->ExpiresFromNow(boost::posix_time::time_duration(0, 0, 0, 0));
  }

  void Do(Handler handler)
  {
    std::unique_lock<std::mutex> lock(m_Lock);
    if (!m_Timer)
    {
      lock.unlock();
      handler(make_error_code(BackoffError::Canceled));
      return;
    }
    if (m_PendingHandler)
    {
      lock.unlock();
      handler(make_error_code(BackoffError::CanNotSchedule));
      return;
    }
    // Throws boost::bad_weak_ptr when nobody owns the implementation; nothing is stored then.
    boost::shared_ptr<Implementation> self = shared_from_this();
    m_PendingHandler = std::move(handler);
    (*m_Timer)->AsyncWait([self](const boost::system::error_code& error) { self->OnWaitComplete(error); });
  }

  void Cancel()
  {
    std::optional<TimerPtr> timer;
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      timer.swap(m_Timer);
    }
    if (timer)
      (*timer)->Cancel();
  }

private:
  void OnWaitComplete(const boost::system::error_code& error)
  {
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      if (m_Timer)
      {
        if (m_Attempts != std::numeric_limits<uint64_t>::max())
          ++m_Attempts;
        // The next delay counts from now, the end of this wait.
        m_Timer.emplace(m_TimerFactory());
        (*m_Timer)->ExpiresFromNow(m_Strategy(m_Attempts));
      }
      handler.swap(m_PendingHandler);
    }
    if (!handler)
      return;
    if (error == boost::system::error_code(boost::asio::error::operation_aborted, boost::system::system_category()))
      handler(make_error_code(BackoffError::Canceled));
    else
      handler(error);
  }

  const TimerFactory m_TimerFactory;
  const TimeStrategy m_Strategy;
  std::mutex m_Lock;
  uint64_t m_Attempts = 0;
  Handler m_PendingHandler;
  // Empty once cancelled.
  std::optional<TimerPtr> m_Timer;
};

Backoff::Backoff(TimerFactory timerFactory, TimeStrategy strategy)
  : m_Implementation(boost::make_shared<Implementation>(std::move(timerFactory), std::move(strategy)))
{
}

Backoff::~Backoff()
{
  Cancel();
}

void Backoff::Do(Handler handler)
{
  m_Implementation->Do(std::move(handler));
}

void Backoff::Cancel()
{
  m_Implementation->Cancel();
}

} // namespace Backoff
} // namespace kxencrypt
