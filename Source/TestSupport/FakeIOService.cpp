#include "TestSupport/FakeIOService.h"

namespace zeliotest
{

void FakeIOService::Post(std::function<void()>&& handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Queue.push_back(std::move(handler));
}

void FakeIOService::PostCopy(const std::function<void()>& handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Queue.push_back(handler);
}

std::size_t FakeIOService::RunAll()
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

std::size_t FakeIOService::Pending() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Queue.size();
}

} // namespace zeliotest
