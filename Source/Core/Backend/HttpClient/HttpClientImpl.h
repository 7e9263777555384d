#pragma once

// The libcurl HTTP client, so far with the CONNECT-only tunnel request alone. Its transfers run
// on a thread of its own (CurlMultiLoop); completions are posted to the client's I/O service.
// Destroying the client ends its running requests as cancelled.

#include "Core/Network/DadiVor/HttpClient/HttpClientOptions.h"
#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"

#include <memory>
#include <mutex>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxhttp
{

class CurlMultiLoop;

class HttpClientImpl : public IHttpClient
{
public:
  HttpClientImpl(boost::asio::io_context& ioService, const HttpClientOptions& options);
  ~HttpClientImpl() override;
  HttpClientImpl(const HttpClientImpl&) = delete;
  HttpClientImpl& operator=(const HttpClientImpl&) = delete;

  HttpRequestOptions GetDefaultRequestOptions() const override;
  boost::shared_ptr<IHttpRequest> CreateRequest(const boost::optional<HttpRequestOptions>& options) override;
  void SetProxyOptions(const boost::optional<kxhelper::ProxyOptions>& proxy) override;
  void CancelAllRequests() override;

private:
  boost::asio::io_context& m_IoService;
  mutable std::mutex m_Mutex;
  HttpClientOptions m_Options;
  std::shared_ptr<CurlMultiLoop> m_Loop;
};

} // namespace kxhttp
