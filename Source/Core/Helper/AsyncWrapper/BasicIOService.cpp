#include "Core/Helper/AsyncWrapper/BasicIOService.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/exceptions.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>

namespace kxasyncwrapper
{

struct BasicIOService::WorkGuard
{
  explicit WorkGuard(boost::asio::io_context& ioContext)
    : guard(ioContext.get_executor())
  {
  }
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
};

namespace BasicIOServiceDetail
{
// The service whose run loop the calling thread is in, so that Stop can tell its own workers.
thread_local const BasicIOService* t_WorkerOf = nullptr;
} // namespace BasicIOServiceDetail

BasicIOService::BasicIOService(unsigned int workerCount, ThreadStartFunction threadStart,
                               std::chrono::microseconds stopTimeout)
  : m_IOContext(new boost::asio::io_context())
  , m_WorkGuard(new WorkGuard(*m_IOContext))
  , m_StopTimeout(stopTimeout)
{
  m_Workers.reserve(workerCount);
  try
  {
    for (unsigned int i = 0; i < workerCount; ++i)
    {
      boost::asio::io_context* ioContext = m_IOContext.get();
      m_Workers.emplace_back(new boost::thread([this, threadStart, ioContext, i]() {
        BasicIOServiceDetail::t_WorkerOf = this;
        if (threadStart)
          threadStart(i);
        ioContext->run();
        BasicIOServiceDetail::t_WorkerOf = nullptr;
      }));
    }
  }
  catch (...)
  {
    // Destroying a joinable boost::thread detaches it, and a detached worker would outlive the
    // context it runs.
    StopAndJoinWorkers(true);
    throw;
  }
}

BasicIOService::~BasicIOService()
{
  DestroyIOContext();
}

boost::asio::io_context* BasicIOService::GetIOContext()
{
  return m_IOContext.get();
}

void BasicIOService::Stop()
{
  // A worker would end up joining itself, but only after every other worker had timed out and
  // the queue had been abandoned; refuse before anything changes instead.
  if (BasicIOServiceDetail::t_WorkerOf == this)
    boost::throw_exception(boost::thread_resource_error(
        static_cast<int>(boost::system::errc::resource_deadlock_would_occur), "boost thread: trying joining itself"));
  boost::call_once(m_StopOnce, [this]() { StopOnce(); });
}

void BasicIOService::StopOnce()
{
  StopAndJoinWorkers(false);
}

void BasicIOService::StopAndJoinWorkers(bool abandonQueue)
{
  m_WorkGuard.reset();
  if (abandonQueue)
    m_IOContext->stop();

  const auto timeout = boost::chrono::microseconds(m_StopTimeout.count());
  for (const auto& worker : m_Workers)
  {
    if (abandonQueue)
      break;
    if (!worker->try_join_for(timeout))
    {
      // Workers return after their current handler; queued handlers stay unrun.
      m_IOContext->stop();
      abandonQueue = true;
    }
  }
  for (const auto& worker : m_Workers)
  {
    if (worker->joinable())
      worker->join();
  }
  m_Workers.clear();
  m_Running = 0;
}

void BasicIOService::DestroyIOContext()
{
  if (!m_IOContext)
    return;
  Stop();
  m_WorkGuard.reset();
  m_IOContext.reset();
}

} // namespace kxasyncwrapper
