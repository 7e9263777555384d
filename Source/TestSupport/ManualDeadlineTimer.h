#pragma once

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"

#include <cstdint>
#include <memory>

namespace zeliotest
{

class ManualTimerQueue;

// A deadline timer on a manually advanced clock (see ManualDeadlineTimerFactory).
class ManualDeadlineTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  explicit ManualDeadlineTimer(std::shared_ptr<ManualTimerQueue> queue);
  // Cancels pending waits, like a destroyed asio timer.
  ~ManualDeadlineTimer() override;
  ManualDeadlineTimer(const ManualDeadlineTimer&) = delete;
  ManualDeadlineTimer& operator=(const ManualDeadlineTimer&) = delete;

  std::size_t ExpiresFromNow(const boost::posix_time::time_duration& duration) override;
  boost::posix_time::ptime ExpiresAt() const override;
  std::size_t SetExpiresAt(const boost::posix_time::ptime& expiry) override;
  void AsyncWait(WaitHandler handler) override;
  std::size_t CancelNoThrow(boost::system::error_code& error) override;
  void Cancel() override;

private:
  std::shared_ptr<ManualTimerQueue> m_Queue;
  std::uint64_t m_Id;
  boost::posix_time::ptime m_Expiry;
};

} // namespace zeliotest
