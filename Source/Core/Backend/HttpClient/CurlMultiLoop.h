#pragma once

// The thread of one HTTP client: it owns a libcurl multi handle and runs the client's transfers
// on it, woken for new requests, cancels and the stop. Requests are added and cancelled from any
// thread; their results are collected and reported on this thread.

#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kxhttp
{

class HttpTunnelRequest;

class CurlMultiLoop
{
public:
  CurlMultiLoop();
  // Stops: every request still queued or running ends as cancelled.
  ~CurlMultiLoop();
  CurlMultiLoop(const CurlMultiLoop&) = delete;
  CurlMultiLoop& operator=(const CurlMultiLoop&) = delete;

  void Add(const boost::shared_ptr<HttpTunnelRequest>& request);
  // Ends a queued or running request with that transfer result; nothing for one that has ended.
  void Cancel(const HttpTunnelRequest* request, int result);
  // Returns how many requests it ends.
  std::size_t CancelAll(int result);

private:
  void Run();
  void TakeQueued();
  void CollectFinished();
  void EndRunning(const HttpTunnelRequest* request, int result);

  void* m_Multi = nullptr;
  std::mutex m_Mutex;
  std::vector<boost::shared_ptr<HttpTunnelRequest>> m_Queued;
  std::vector<std::pair<const HttpTunnelRequest*, int>> m_Cancels;
  bool m_Stopping = false;
  // Requests added and not yet ended.
  std::size_t m_Active = 0;
  // The loop thread's own: handle to request.
  std::map<void*, boost::shared_ptr<HttpTunnelRequest>> m_Running;
  std::thread m_Thread;
};

} // namespace kxhttp
