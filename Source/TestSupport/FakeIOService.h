#pragma once

#include "Core/Helper/AsyncWrapper/IIOService.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zeliotest
{

// An I/O service whose handlers run only when the test says so, on the test's thread. Handlers
// may be posted from any thread.
class FakeIOService : public kxasyncwrapper::IIOService
{
public:
  void Post(std::function<void()>&& handler) override;
  void PostCopy(const std::function<void()>& handler) override;

  // Runs handlers, including those they post, until none is left; returns how many ran.
  std::size_t RunAll();
  // Handlers posted and not yet run.
  std::size_t Pending() const;

private:
  mutable std::mutex m_Mutex;
  std::deque<std::function<void()>> m_Queue;
};

} // namespace zeliotest
