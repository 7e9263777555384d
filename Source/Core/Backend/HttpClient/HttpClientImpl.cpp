#include "Core/Backend/HttpClient/HttpClientImpl.h"

#include "Core/Backend/HttpClient/CurlMultiLoop.h"
#include "Core/Backend/HttpClient/HttpTunnelRequest.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

namespace kxhttp
{

HttpClientImpl::HttpClientImpl(boost::asio::io_context& ioService, const HttpClientOptions& options)
  : m_IoService(ioService)
  , m_Options(options)
  , m_Loop(std::make_shared<CurlMultiLoop>())
{
}

HttpClientImpl::~HttpClientImpl() = default;

HttpRequestOptions HttpClientImpl::GetDefaultRequestOptions() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  HttpRequestOptions options;
  options.ConnectTimeout = m_Options.ConnectTimeout;
  return options;
}

boost::shared_ptr<IHttpRequest> HttpClientImpl::CreateRequest(const boost::optional<HttpRequestOptions>& options)
{
  HttpClientOptions clientOptions;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    clientOptions = m_Options;
  }
  return boost::make_shared<HttpTunnelRequest>(m_IoService, m_Loop, clientOptions,
                                               options ? *options : HttpRequestOptions());
}

void HttpClientImpl::SetProxyOptions(const boost::optional<kxhelper::ProxyOptions>& proxy)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Options.Proxy = proxy;
}

void HttpClientImpl::CancelAllRequests()
{
  const std::size_t count = m_Loop->CancelAll(IHttpRequest::TransferResultCancelled);
  kxhelper::LogF(70, L"HttpClientImpl::CancelAllRequests: cancelling %1% requests", count);
}

} // namespace kxhttp
