#pragma once

#include <functional>

namespace kxasyncwrapper
{

// Queues work on an I/O service's worker pool. Handlers run later on some worker, possibly in
// parallel with each other, never inside the posting call. A handler catches its own exceptions:
// nothing is caught around it.
class IIOService
{
public:
  virtual ~IIOService();

  virtual void Post(std::function<void()>&& handler) = 0;
  virtual void PostCopy(const std::function<void()>& handler) = 0;
};

} // namespace kxasyncwrapper
