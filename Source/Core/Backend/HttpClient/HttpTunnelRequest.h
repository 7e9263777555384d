#pragma once

// The CONNECT-only request of the libcurl client: libcurl opens a TCP connection to the host and
// port (or to the proxy, and then sends CONNECT with the proxy credentials), and stops there; the
// connected socket is then handed over as a duplicate descriptor. The connect limit runs on a
// deadline timer of the client's timer factory.

#include "Core/Backend/HttpClient/HttpResponseHeaders.h"
#include "Core/Network/DadiVor/HttpClient/HttpClientOptions.h"
#include "Core/Network/DadiVor/HttpClient/HttpRequestOptions.h"
#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"

#include <boost/enable_shared_from_this.hpp>

#include <memory>
#include <mutex>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxasyncwrapper
{
class IDeadlineTimer;
}

namespace kxhttp
{

class CurlMultiLoop;

class HttpTunnelRequest : public IHttpRequest, public boost::enable_shared_from_this<HttpTunnelRequest>
{
public:
  HttpTunnelRequest(boost::asio::io_context& ioService, std::weak_ptr<CurlMultiLoop> loop,
                    const HttpClientOptions& clientOptions, const HttpRequestOptions& requestOptions);
  ~HttpTunnelRequest() override;

  void ConnectTunnel(const std::string& host, uint16_t port, const HttpRequestCallbacks& callbacks,
                     const std::vector<std::string>& headers) override;
  TunnelSocket GetTunnelSocket() override;
  std::vector<std::string> GetResponseHeader(const std::string& name) const override;
  int GetResponseCode() const override;
  int GetTransferResult() const override;
  std::pair<uint64_t, uint64_t> GetTransferSizes() const override;
  void Cancel() override;

  // The loop thread's side.
  void* GetHandle() const { return m_Handle; }
  void Collect(int curlCode);
  // The first call wins: it records the result and posts the completion.
  void Finish(int result, const std::string& error);

private:
  static std::size_t HeaderCallback(char* buffer, std::size_t size, std::size_t count, void* self);
  void Abort(int result);
  bool SetUp(const std::string& host, uint16_t port, const std::vector<std::string>& headers);

  boost::asio::io_context& m_IoService;
  const std::weak_ptr<CurlMultiLoop> m_Loop;
  const HttpClientOptions m_ClientOptions;
  const HttpRequestOptions m_RequestOptions;
  void* m_Handle = nullptr;
  void* m_ProxyHeaders = nullptr;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_LimitTimer;

  mutable std::mutex m_Mutex;
  bool m_Started = false;
  HttpRequestCallbacks m_Callbacks;
  int m_Result = TransferResultRunning;
  int m_ResponseCode = 0;
  // The last response's only (a 407 followed by a retry keeps the retry's).
  HttpResponseHeaders m_Headers;
  uint64_t m_Uploaded = 0;
  uint64_t m_Downloaded = 0;
  TunnelSocket m_Socket;
};

} // namespace kxhttp
