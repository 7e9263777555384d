#pragma once

#include <functional>

namespace kxasyncwrapper
{

// Serialises one component's work: handlers of one strand never run in parallel and run in the
// order they were posted. A handler catches its own exceptions.
class IStrand
{
public:
  virtual ~IStrand();

  // Queue the handler; it never runs inside the call.
  virtual void Post(std::function<void()>&& handler) = 0;
  virtual void PostCopy(const std::function<void()>& handler) = 0;
  // Run the handler at once when the strand allows it from this thread, else queue it.
  virtual void Dispatch(std::function<void()>&& handler) = 0;
  virtual void DispatchCopy(const std::function<void()>& handler) = 0;
  // True while the calling thread runs a handler of this strand.
  virtual bool RunningInThisThread() const = 0;
};

} // namespace kxasyncwrapper
