#pragma once

#include "Core/Helper/AsyncWrapper/IStrand.h"

#include <deque>
#include <functional>

namespace kxencrypttest
{

// A strand that runs posted work only when the test says so, in posting order.
class FakeStrand : public kxasyncwrapper::IStrand
{
public:
  void Post(std::function<void()>&& handler) override { m_Queue.push_back(std::move(handler)); }
  void PostCopy(const std::function<void()>& handler) override { m_Queue.push_back(handler); }
  void Dispatch(std::function<void()>&& handler) override { Post(std::move(handler)); }
  void DispatchCopy(const std::function<void()>& handler) override { PostCopy(handler); }
  bool RunningInThisThread() const override { return m_Running; }

  // Runs queued work, including work it posts, until nothing is left; returns the count.
  int RunAll()
  {
    int count = 0;
    while (!m_Queue.empty())
    {
      RunOne();
      ++count;
    }
    return count;
  }
  bool RunOne()
  {
    if (m_Queue.empty())
      return false;
    std::function<void()> handler = std::move(m_Queue.front());
    m_Queue.pop_front();
    m_Running = true;
    handler();
    m_Running = false;
    return true;
  }
  size_t Pending() const { return m_Queue.size(); }

private:
  std::deque<std::function<void()>> m_Queue;
  bool m_Running = false;
};

} // namespace kxencrypttest
