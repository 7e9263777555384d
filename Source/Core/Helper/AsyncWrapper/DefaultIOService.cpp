#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

#include "Core/Helper/AsyncWrapper/BasicIOService.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Std/CException.h"

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>

namespace kxasyncwrapper
{

namespace DefaultIOServiceDetail
{
// Never destroyed at exit: handlers may still be running while static objects go away, so the
// service ends only through ShutdownDefaultIOService.
std::atomic<BasicIOService*> s_Default{nullptr};
boost::once_flag s_CreateOnce = BOOST_ONCE_INIT;
boost::once_flag s_ShutdownOnce = BOOST_ONCE_INIT;

constexpr int NestworkEdition = 29;
constexpr int MinimumWorkersEdition = 26;
} // namespace DefaultIOServiceDetail

unsigned int ComputeWorkerThreadCount(int edition, unsigned int hardwareConcurrency)
{
  if (edition == DefaultIOServiceDetail::MinimumWorkersEdition || edition == DefaultIOServiceDetail::NestworkEdition)
    return std::max(2u, hardwareConcurrency);
  return hardwareConcurrency != 0 ? hardwareConcurrency : 1u;
}

unsigned int GetDefaultWorkerThreadCount()
{
  return ComputeWorkerThreadCount(kxhelper::Edition::GetEdition(), boost::thread::hardware_concurrency());
}

boost::asio::io_context& GetDefaultIOService()
{
  boost::call_once(DefaultIOServiceDetail::s_CreateOnce,
                   []() { DefaultIOServiceDetail::s_Default = new BasicIOService(GetDefaultWorkerThreadCount()); });
  BasicIOService* service = DefaultIOServiceDetail::s_Default.load();
  boost::asio::io_context* ioContext = service ? service->GetIOContext() : nullptr;
  if (!ioContext)
    throw kxstd::CException("GetDefaultIOService: the default I/O service was shut down");
  return *ioContext;
}

void StopDefaultIOService()
{
  if (BasicIOService* service = DefaultIOServiceDetail::s_Default.load())
    service->Stop();
}

void ShutdownDefaultIOService()
{
  boost::call_once(DefaultIOServiceDetail::s_ShutdownOnce, []() {
    // Commits the creation flag too, so that a late caller gets an exception, not a new pool.
    boost::call_once(DefaultIOServiceDetail::s_CreateOnce, []() {});
    if (BasicIOService* service = DefaultIOServiceDetail::s_Default.load())
    {
      // Throws when called from one of the default's workers; the shutdown flag then rolls back
      // and the service stays reachable for a later, proper shutdown.
      service->DestroyIOContext();
      DefaultIOServiceDetail::s_Default = nullptr;
      delete service;
    }
  });
}

} // namespace kxasyncwrapper
