#include "Core/Backend/HttpClient/HttpTunnelRequest.h"

#include "Core/Backend/HttpClient/CurlMultiLoop.h"
#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/weak_ptr.hpp>

#include <curl/curl.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>

namespace kxhttp
{

namespace HttpTunnelRequestDetail
{

// A literal IPv6 address goes into a URL in brackets.
std::string UrlHost(const std::string& host)
{
  if (host.find(':') != std::string::npos && host.front() != '[')
    return "[" + host + "]";
  return host;
}

std::chrono::microseconds ConnectLimit(const HttpClientOptions& client, const HttpRequestOptions& request)
{
  std::chrono::microseconds limit = request.ConnectTimeout ? *request.ConnectTimeout : client.ConnectTimeout;
  if (request.TotalTimeout)
    limit = std::min(limit, *request.TotalTimeout);
  return limit;
}

} // namespace HttpTunnelRequestDetail

namespace HTRD = HttpTunnelRequestDetail;

HttpTunnelRequest::HttpTunnelRequest(boost::asio::io_context& ioService, std::weak_ptr<CurlMultiLoop> loop,
                                     const HttpClientOptions& clientOptions, const HttpRequestOptions& requestOptions)
  : m_IoService(ioService)
  , m_Loop(std::move(loop))
  , m_ClientOptions(clientOptions)
  , m_RequestOptions(requestOptions)
{
}

HttpTunnelRequest::~HttpTunnelRequest()
{
  if (m_Handle)
    curl_easy_cleanup(static_cast<CURL*>(m_Handle));
  if (m_ProxyHeaders)
    curl_slist_free_all(static_cast<curl_slist*>(m_ProxyHeaders));
}

void HttpTunnelRequest::ConnectTunnel(const std::string& host, uint16_t port, const HttpRequestCallbacks& callbacks,
                                      const std::vector<std::string>& headers)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Started || m_Result != TransferResultRunning)
    {
      kxhelper::LogF(400, L"HttpTunnelRequest::ConnectTunnel: a request starts only once");
      return;
    }
    m_Started = true;
    m_Callbacks = callbacks;
  }
  if (!SetUp(host, port, headers))
  {
    Finish(TransferResultFailed, "cannot set up the transfer");
    return;
  }
  const std::shared_ptr<CurlMultiLoop> loop = m_Loop.lock();
  if (!loop)
  {
    Finish(TransferResultCancelled, "client stopped");
    return;
  }
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers = m_ClientOptions.TimerFactory;
  if (!timers)
    timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(m_IoService);
  m_LimitTimer = timers->CreateTimer();
  m_LimitTimer->ExpiresFromNow(boost::posix_time::microseconds(
      static_cast<int64_t>(HTRD::ConnectLimit(m_ClientOptions, m_RequestOptions).count())));
  const boost::weak_ptr<HttpTunnelRequest> weakSelf = shared_from_this();
  m_LimitTimer->AsyncWait([weakSelf](const boost::system::error_code& error) {
    if (error)
      return;
    if (const boost::shared_ptr<HttpTunnelRequest> self = weakSelf.lock())
      self->Abort(TransferResultTimedOut);
  });
  loop->Add(shared_from_this());
}

bool HttpTunnelRequest::SetUp(const std::string& host, uint16_t port, const std::vector<std::string>& headers)
{
  CURL* curl = curl_easy_init();
  if (!curl)
    return false;
  m_Handle = curl;
  const std::string url = "http://" + host + ":" + std::to_string(port);
  bool ok = curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpTunnelRequest::HeaderCallback) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl, CURLOPT_HEADERDATA, this) == CURLE_OK;
  if (!m_ClientOptions.Proxy)
  {
    // Not even a proxy from the environment: without proxy options the tunnel goes directly.
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROXY, "") == CURLE_OK;
  }
  else
  {
    const kxhelper::ProxyOptions& proxy = *m_ClientOptions.Proxy;
    const std::string proxyUrl = "http://" + HTRD::UrlHost(kxstd::WStringToUtf8(proxy.GetHost()));
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROXY, proxyUrl.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.GetPort())) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L) == CURLE_OK;
    // The configured proxy is used for every host, whatever no_proxy says.
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOPROXY, "") == CURLE_OK;
    if (proxy.GetUser())
    {
      std::string user = kxstd::WStringToUtf8(*proxy.GetUser());
      std::string password = proxy.GetPassword() ? kxstd::WStringToUtf8(*proxy.GetPassword()) : std::string();
      ok = ok && curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.c_str()) == CURLE_OK;
      ok = ok && curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, password.c_str()) == CURLE_OK;
      ok = ok && curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY) == CURLE_OK;
      kxhelper::SecureWipe(password);
      kxhelper::SecureWipe(user);
    }
  }
  if (!headers.empty())
  {
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
      list = curl_slist_append(list, header.c_str());
    m_ProxyHeaders = list;
    ok = ok && curl_easy_setopt(curl, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROXYHEADER, list) == CURLE_OK;
  }
  return ok;
}

std::size_t HttpTunnelRequest::HeaderCallback(char* buffer, std::size_t size, std::size_t count, void* self)
{
  const std::size_t bytes = size * count;
  HttpTunnelRequest& request = *static_cast<HttpTunnelRequest*>(self);
  std::lock_guard<std::mutex> lock(request.m_Mutex);
  request.m_Headers.AddLine(std::string(buffer, bytes));
  return bytes;
}

void HttpTunnelRequest::Collect(int curlCode)
{
  CURL* curl = static_cast<CURL*>(m_Handle);
  long connectCode = 0;
  long responseCode = 0;
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
  curl_off_t uploaded = 0;
  curl_off_t downloaded = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
  TunnelSocket socket;
  if (curlCode == CURLE_OK)
  {
    curl_socket_t active = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &active) == CURLE_OK && active != CURL_SOCKET_BAD)
      // libcurl closes its own descriptor with the handle; the duplicate goes to the new owner.
      socket = TunnelSocket(::fcntl(active, F_DUPFD_CLOEXEC, 0));
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ResponseCode = static_cast<int>(connectCode != 0 ? connectCode : responseCode);
  m_Uploaded = static_cast<uint64_t>(uploaded);
  m_Downloaded = static_cast<uint64_t>(downloaded);
  m_Socket = std::move(socket);
}

void HttpTunnelRequest::Finish(int result, const std::string& error)
{
  HttpRequestCallbacks::TransferFinishedCallback finished;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result != TransferResultRunning)
      return;
    m_Result = result;
    finished = m_Callbacks.TransferFinished;
    // What the callbacks hold goes once they can no longer run.
    m_Callbacks = HttpRequestCallbacks();
  }
  if (result != TransferResultCompleted && kxhelper::GetLogLevel() <= 100)
    kxhelper::LogF(100, L"HttpTunnelRequest::Finish: transfer result %1%, %2%", result, kxstd::Utf8ToWString(error));
  if (!finished)
    return;
  const boost::shared_ptr<HttpTunnelRequest> self = shared_from_this();
  const boost::optional<std::string> errorText =
      result == TransferResultCompleted ? boost::none : boost::optional<std::string>(error);
  boost::asio::post(m_IoService, [self, finished, result, errorText] {
    bool flag = false;
    finished(result == TransferResultCompleted, flag, errorText);
  });
}

void HttpTunnelRequest::Abort(int result)
{
  if (const std::shared_ptr<CurlMultiLoop> loop = m_Loop.lock())
    loop->Cancel(this, result);
  else
    Finish(result, "client stopped");
}

void HttpTunnelRequest::Cancel()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result != TransferResultRunning)
      return;
    if (!m_Started)
    {
      m_Result = TransferResultCancelled;
      return;
    }
  }
  Abort(TransferResultCancelled);
}

TunnelSocket HttpTunnelRequest::GetTunnelSocket()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return std::move(m_Socket);
}

std::vector<std::string> HttpTunnelRequest::GetResponseHeader(const std::string& name) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Headers.Get(name);
}

int HttpTunnelRequest::GetResponseCode() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ResponseCode;
}

int HttpTunnelRequest::GetTransferResult() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Result;
}

std::pair<uint64_t, uint64_t> HttpTunnelRequest::GetTransferSizes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return {m_Uploaded, m_Downloaded};
}

} // namespace kxhttp
