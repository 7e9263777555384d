#pragma once

#include "Core/Helper/AsyncWrapper/IIOServiceImpl.h"

#include <boost/thread/once.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace boost
{
class thread;
}

namespace kxasyncwrapper
{

// Owns an io_context and runs it on a pool of worker threads until stopped.
class BasicIOService : public IIOServiceImpl
{
public:
  using ThreadStartFunction = std::function<void(unsigned int workerIndex)>;

  // How long Stop waits for each worker before it abandons the queue.
  static constexpr std::chrono::microseconds DefaultStopTimeout{5000000};

  // Starts workerCount threads; each calls threadStart with its 0-based index, then runs the
  // queue. A thread that cannot be started throws boost::thread_resource_error (the threads
  // already started are stopped first).
  explicit BasicIOService(unsigned int workerCount, ThreadStartFunction threadStart = ThreadStartFunction(),
                          std::chrono::microseconds stopTimeout = DefaultStopTimeout);
  // Stops and destroys the context when that has not happened yet. Deleting the service from one
  // of its own workers cannot join them and ends the process (std::terminate).
  ~BasicIOService() override;
  BasicIOService(const BasicIOService&) = delete;
  BasicIOService& operator=(const BasicIOService&) = delete;

  boost::asio::io_context* GetIOContext() override;

  // Lets the workers finish the queue and joins them. A worker still busy after the stop timeout
  // makes the service abandon what is queued; Stop still waits for the handler that runs. Only
  // the first successful call does anything. Must not be called from one of this service's
  // workers: that throws boost::thread_resource_error (resource deadlock) and leaves the service
  // running.
  void Stop() override;

  // Destroys the context and every handler still queued (stopping the service first if needed).
  void DestroyIOContext() override;

private:
  struct WorkGuard;

  void StopOnce();
  void StopAndJoinWorkers(bool abandonQueue);

  boost::once_flag m_StopOnce = BOOST_ONCE_INIT;
  std::atomic<std::uint32_t> m_Running{1};
  std::unique_ptr<boost::asio::io_context> m_IOContext;
  std::unique_ptr<WorkGuard> m_WorkGuard;
  std::vector<std::unique_ptr<boost::thread>> m_Workers;
  std::chrono::microseconds m_StopTimeout;
};

} // namespace kxasyncwrapper
