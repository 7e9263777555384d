#pragma once

// An I/O service whose handlers run only when the test says so, on the test's thread.

#include "Core/Helper/AsyncWrapper/IIOService.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zeliotest
{

class FakeIOService : public kxasyncwrapper::IIOService
{
public:
  void Post(std::function<void()>&& handler) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back(std::move(handler));
  }
  void PostCopy(const std::function<void()>& handler) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back(handler);
  }

  // Runs handlers, including those they post, until none is left; returns how many ran.
  std::size_t RunAll()
  {
    std::size_t ran = 0;
    for (;;)
    {
      std::function<void()> next;
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Queue.empty())
          return ran;
        next = std::move(m_Queue.front());
        m_Queue.pop_front();
      }
      next();
      ++ran;
    }
  }

private:
  std::mutex m_Mutex;
  std::deque<std::function<void()>> m_Queue;
};

} // namespace zeliotest
