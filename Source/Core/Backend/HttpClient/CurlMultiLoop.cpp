#include "Core/Backend/HttpClient/CurlMultiLoop.h"

#include "Core/Backend/HttpClient/HttpTunnelRequest.h"
#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"

#include <curl/curl.h>

#include <algorithm>

namespace kxhttp
{

namespace CurlMultiLoopDetail
{

// How long the loop sleeps without news; libcurl's own timeouts cut it shorter.
constexpr int PollMilliseconds = 1000;

void InitializeCurlOnce()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace CurlMultiLoopDetail

CurlMultiLoop::CurlMultiLoop()
{
  CurlMultiLoopDetail::InitializeCurlOnce();
  m_Multi = curl_multi_init();
  m_Thread = std::thread([this] { Run(); });
}

CurlMultiLoop::~CurlMultiLoop()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
  if (m_Thread.get_id() == std::this_thread::get_id())
    m_Thread.detach();
  else
    m_Thread.join();
  curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

void CurlMultiLoop::Add(const boost::shared_ptr<HttpTunnelRequest>& request)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping)
    {
      request->Finish(IHttpRequest::TransferResultCancelled, "client stopped");
      return;
    }
    m_Queued.push_back(request);
    ++m_Active;
  }
  curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
}

void CurlMultiLoop::Cancel(const HttpTunnelRequest* request, int result)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancels.emplace_back(request, result);
  }
  curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
}

std::size_t CurlMultiLoop::CancelAll(int result)
{
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    count = m_Active;
    // Null stands for every request.
    m_Cancels.emplace_back(nullptr, result);
  }
  curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
  return count;
}

void CurlMultiLoop::Run()
{
  CURLM* multi = static_cast<CURLM*>(m_Multi);
  for (;;)
  {
    TakeQueued();
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Stopping)
        break;
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    CollectFinished();
    curl_multi_poll(multi, nullptr, 0, CurlMultiLoopDetail::PollMilliseconds, nullptr);
  }
  // Stopping: nothing is queued any more; what came in last ends with the rest.
  TakeQueued();
  std::vector<const HttpTunnelRequest*> left;
  for (const auto& entry : m_Running)
    left.push_back(entry.second.get());
  for (const HttpTunnelRequest* request : left)
    EndRunning(request, IHttpRequest::TransferResultCancelled);
}

void CurlMultiLoop::TakeQueued()
{
  std::vector<boost::shared_ptr<HttpTunnelRequest>> queued;
  std::vector<std::pair<const HttpTunnelRequest*, int>> cancels;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    queued.swap(m_Queued);
    cancels.swap(m_Cancels);
  }
  for (const auto& request : queued)
  {
    if (curl_multi_add_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(request->GetHandle())) == CURLM_OK)
    {
      m_Running[request->GetHandle()] = request;
      continue;
    }
    request->Finish(IHttpRequest::TransferResultFailed, "cannot start the transfer");
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_Active;
  }
  for (const auto& cancel : cancels)
  {
    if (cancel.first)
    {
      EndRunning(cancel.first, cancel.second);
      continue;
    }
    std::vector<const HttpTunnelRequest*> all;
    for (const auto& entry : m_Running)
      all.push_back(entry.second.get());
    for (const HttpTunnelRequest* request : all)
      EndRunning(request, cancel.second);
  }
}

void CurlMultiLoop::CollectFinished()
{
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_Multi), &left))
  {
    if (message->msg != CURLMSG_DONE)
      continue;
    const auto found = m_Running.find(message->easy_handle);
    if (found == m_Running.end())
      continue;
    const boost::shared_ptr<HttpTunnelRequest> request = found->second;
    // The results (the socket above all) are read before the handle leaves the multi handle.
    request->Collect(message->data.result);
    curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), message->easy_handle);
    m_Running.erase(found);
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      --m_Active;
    }
    request->Finish(message->data.result == CURLE_OK ? IHttpRequest::TransferResultCompleted
                                                     : IHttpRequest::TransferResultFailed,
                    curl_easy_strerror(message->data.result));
  }
}

void CurlMultiLoop::EndRunning(const HttpTunnelRequest* request, int result)
{
  const auto found = std::find_if(m_Running.begin(), m_Running.end(),
                                  [request](const auto& entry) { return entry.second.get() == request; });
  if (found == m_Running.end())
    return;
  const boost::shared_ptr<HttpTunnelRequest> ended = found->second;
  curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(ended->GetHandle()));
  m_Running.erase(found);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_Active;
  }
  ended->Finish(result, result == IHttpRequest::TransferResultTimedOut ? "connect time limit reached" : "cancelled");
}

} // namespace kxhttp
