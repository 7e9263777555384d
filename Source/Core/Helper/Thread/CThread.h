#pragma once

#include <functional>
#include <memory>

namespace boost
{
class thread;
}

namespace kxhelper
{

// Owns one background thread that runs a body outside the shared I/O service. Destruction joins
// the thread without ever deadlocking or ending the process: a wrapper destroyed from its own
// thread lets the thread run on detached. The owner makes the body finish before letting go.
class CThread
{
public:
  explicit CThread(std::function<void()> body);
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Starts a thread running a copy of the body. A body ending by boost::thread_interrupted ends
  // the thread normally (logged at level 100). Throws boost::thread_resource_error when no thread
  // can be created, and kxstd::CException when the previous thread was neither joined nor
  // detached.
  void Start();

  // Joins the thread as far as that is safe: true when it ended or was let go from its own
  // context, false otherwise (never started, already joined, interrupted, deadlock). With
  // detachOnDeadlock a join that would deadlock detaches the thread. Never throws.
  bool weakJoin(bool detachOnDeadlock);

private:
  std::function<void()> m_Body;
  std::unique_ptr<boost::thread> m_Thread;
};

} // namespace kxhelper
