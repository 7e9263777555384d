#include "TestSupport/ManualTimerQueue.h"

#include <boost/asio/error.hpp>
#include <boost/system/error_code.hpp>

#include <stdexcept>

namespace zeliotest
{

namespace ManualTimerQueueDetail
{
// A timer re-armed with a zero interval would fire forever without the clock moving.
constexpr std::size_t MaxCompletionsPerCall = 1000000;
} // namespace ManualTimerQueueDetail

ManualTimerQueue::ManualTimerQueue(const boost::posix_time::ptime& start)
  : m_Now(start)
{
}

boost::posix_time::ptime ManualTimerQueue::Now() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Now;
}

std::uint64_t ManualTimerQueue::NewTimerId()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_NextTimerId++;
}

void ManualTimerQueue::AddWait(std::uint64_t timerId, const boost::posix_time::ptime& expiry,
                               kxasyncwrapper::IDeadlineTimer::WaitHandler handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  Wait wait;
  wait.timerId = timerId;
  wait.sequence = m_NextSequence++;
  // A timer never set expires at once, like one set in the past.
  wait.expiry = expiry.is_special() ? m_Now : expiry;
  wait.handler = std::move(handler);
  m_Waits.push_back(std::move(wait));
}

std::size_t ManualTimerQueue::CancelWaits(std::uint64_t timerId)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::size_t cancelled = 0;
  for (auto it = m_Waits.begin(); it != m_Waits.end();)
  {
    if (it->timerId == timerId)
    {
      m_Ready.push_back(Completion{std::move(it->handler), true});
      it = m_Waits.erase(it);
      ++cancelled;
    }
    else
      ++it;
  }
  return cancelled;
}

bool ManualTimerQueue::TakeNext(const boost::posix_time::ptime& until, Completion& next)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_Ready.empty())
  {
    next = std::move(m_Ready.front());
    m_Ready.pop_front();
    return true;
  }
  auto earliest = m_Waits.end();
  for (auto it = m_Waits.begin(); it != m_Waits.end(); ++it)
  {
    if (it->expiry > until)
      continue;
    if (earliest == m_Waits.end() || it->expiry < earliest->expiry ||
        (it->expiry == earliest->expiry && it->sequence < earliest->sequence))
      earliest = it;
  }
  if (earliest == m_Waits.end())
  {
    if (until > m_Now)
      m_Now = until;
    return false;
  }
  if (earliest->expiry > m_Now)
    m_Now = earliest->expiry;
  next = Completion{std::move(earliest->handler), false};
  m_Waits.erase(earliest);
  return true;
}

std::size_t ManualTimerQueue::Advance(const boost::posix_time::time_duration& duration)
{
  const boost::posix_time::ptime until =
      Now() + (duration.is_negative() ? boost::posix_time::time_duration() : duration);
  std::size_t run = 0;
  for (;;)
  {
    Completion next;
    if (!TakeNext(until, next))
      return run;
    if (++run > ManualTimerQueueDetail::MaxCompletionsPerCall)
      throw std::runtime_error("ManualTimerQueue: timers keep firing without the clock moving");
    const boost::system::error_code error =
        next.aborted ? boost::system::error_code(boost::asio::error::operation_aborted) : boost::system::error_code();
    if (next.handler)
      next.handler(error);
    // The handler is destroyed here, outside the lock: it may hold the last owner of a timer.
  }
}

std::size_t ManualTimerQueue::RunReady()
{
  return Advance(boost::posix_time::time_duration());
}

void ManualTimerQueue::Elapse(const boost::posix_time::time_duration& duration)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!duration.is_negative())
    m_Now += duration;
}

std::size_t ManualTimerQueue::PendingWaitCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Waits.size();
}

void ManualTimerQueue::DropAll()
{
  std::list<Wait> waits;
  std::deque<Completion> ready;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    waits.swap(m_Waits);
    ready.swap(m_Ready);
  }
  // Destroying the handlers may destroy timers, which cancel their waits here again.
}

} // namespace zeliotest
