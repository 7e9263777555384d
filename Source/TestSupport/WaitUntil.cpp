#include "TestSupport/WaitUntil.h"

#include <thread>

namespace zeliotest
{

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

} // namespace zeliotest
