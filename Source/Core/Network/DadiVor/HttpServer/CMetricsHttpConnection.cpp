#include "Core/Network/DadiVor/HttpServer/CMetricsHttpConnection.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/HttpServer/LogEscape.h"
#include "Core/Network/DadiVor/Udp/Web/WebUri.h"

#include <boost/algorithm/string/predicate.hpp>

#include <mutex>

namespace kxdadivor
{

namespace CMetricsHttpConnectionDetail
{

const char RobotsText[] = "User-agent: *\r\nDisallow: /\r\n\r\n";
const std::string MetricsPath = "/metrics";

std::mutex& ProviderMutex()
{
  static std::mutex mutex;
  return mutex;
}

CMetricsHttpConnection::MetricsProvider& Provider()
{
  static CMetricsHttpConnection::MetricsProvider provider;
  return provider;
}

// The content type of a page format; None for a format the page does not serve.
uint32_t ContentTypeOfFormat(const std::string& format)
{
  if (format == "html")
    return HttpContentType_TextHtml;
  if (format == "prtg")
    return HttpContentType_TextXml;
  if (format == "zlld")
    return HttpContentType_ApplicationJson;
  return HttpContentType_None;
}

} // namespace CMetricsHttpConnectionDetail

namespace MHCD = CMetricsHttpConnectionDetail;

CMetricsHttpConnection::CMetricsHttpConnection(std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : CHttpConnectionBase(static_cast<uint32_t>(ConnectionProtocol::HttpMetrics), std::move(timerFactory))
{
}

CMetricsHttpConnection::~CMetricsHttpConnection() = default;

void CMetricsHttpConnection::SetMetricsProvider(MetricsProvider provider)
{
  std::lock_guard<std::mutex> lock(MHCD::ProviderMutex());
  MHCD::Provider() = std::move(provider);
}

CMetricsHttpConnection::MetricsProvider CMetricsHttpConnection::GetMetricsProvider()
{
  std::lock_guard<std::mutex> lock(MHCD::ProviderMutex());
  return MHCD::Provider();
}

void CMetricsHttpConnection::HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer)
{
  for (;;)
  {
    switch (m_State)
    {
    case MetricsConn_ResetRequest:
      ResetRequest();
      m_State = MetricsConn_ReadRequest;
      break;
    case MetricsConn_ReadRequest:
    {
      const uint32_t result = ParseHttpRequest();
      if (result == HttpParse_NeedMore)
      {
        StartRead();
        return;
      }
      m_State = result == HttpParse_Good ? MetricsConn_ProcessHeader : MetricsConn_Close;
      break;
    }
    case MetricsConn_ProcessHeader:
      m_CloseConnection = m_HttpRequest.http_version_minor == 0;
      ReadHttpHeader();
      // The page reads no request body. Left as the answer's remaining length, a body length
      // would make the answer go out without its head; left in the buffer, the body would be
      // read as the next request. So the answer closes the connection.
      m_RequestHasBody = m_ContentLength != 0;
      m_ContentLength = 0;
      if (m_HttpRequest.method != "GET")
      {
        kxhelper::LogF(100, L"CMetricsHttpConnection::HandleReadInternal(): Unknown Request-Methode: %1%",
                       EscapeForLog(m_HttpRequest.method));
        Answer(501, HttpContentType_None, std::string(), true);
        m_State = MetricsConn_Close;
        break;
      }
      if (m_BadRequest)
      {
        Answer(400, HttpContentType_None, std::string(), true);
        m_State = MetricsConn_Close;
        break;
      }
      m_RequestType = 1;
      if (!ParseURI(m_HttpRequest.uri))
      {
        Answer(404, HttpContentType_None, std::string(), true);
        m_State = MetricsConn_Close;
        break;
      }
      m_State = m_UriKind;
      break;
    case MetricsConn_ReadNextRequest:
      m_State = MetricsConn_ResetRequest;
      // A request that came with the last one is in the buffer already: no read would bring it.
      if (buffer->Size() != 0)
        break;
      StartRead();
      return;
    case MetricsConn_Close:
      StopInternal();
      ResetRequest();
      return;
    case MetricsConn_FaviconRequest:
      Answer(404, HttpContentType_None, std::string(), true);
      kxhelper::LogF(70, L"CMetricsHttpConnection::HandleReadInternal(): Favicon requested");
      m_State = MetricsConn_Close;
      break;
    case MetricsConn_RobotsRequest:
      Answer(200, HttpContentType_TextPlain, MHCD::RobotsText, true);
      kxhelper::LogF(70, L"CMetricsHttpConnection::HandleReadInternal(): /robots.txt requested");
      m_State = MetricsConn_Close;
      break;
    case MetricsConn_SendMetrics:
    {
      const MetricsPage page = BuildMetricsPage(m_RequestTarget);
      const bool closing = page.status == 404 || m_RequestHasBody;
      Answer(page.status, page.contentType, page.text, closing);
      m_State = closing ? MetricsConn_Close : MetricsConn_ReadNextRequest;
      break;
    }
    default:
      m_State = MetricsConn_Close;
      break;
    }
  }
}

bool CMetricsHttpConnection::ParseURI(const std::string& requestTarget)
{
  const std::size_t query = requestTarget.find('?');
  const std::string path = requestTarget.substr(0, query == std::string::npos ? 64 : query);
  if (boost::algorithm::ends_with(path, "/favicon.ico"))
    m_UriKind = MetricsConn_FaviconRequest;
  else if (boost::algorithm::ends_with(path, "/robots.txt"))
    m_UriKind = MetricsConn_RobotsRequest;
  else if (path.find(MHCD::MetricsPath) != std::string::npos)
  {
    m_RequestTarget = requestTarget;
    m_UriKind = MetricsConn_SendMetrics;
  }
  else
  {
    kxhelper::LogF(100, L"CMetricsHttpConnection::ParseURI: Wrong filepath: %1%", EscapeForLog(requestTarget));
    return false;
  }
  return true;
}

CMetricsHttpConnection::MetricsPage CMetricsHttpConnection::BuildMetricsPage(const std::string& requestTarget)
{
  const MetricsPage notFound{404, HttpContentType_None, std::string()};
  boost::optional<WebUri> uri;
  try
  {
    uri.emplace(requestTarget);
  }
  catch (const kxstd::CException&)
  {
  }
  if (!uri || uri->isEmpty())
    return {200, HttpContentType_TextPlain, "Malformed URL"};

  // "/metrics" can stand in the authority or the fragment only, leaving no name to take.
  std::string name = uri->getPath().toString();
  if (name.size() < MHCD::MetricsPath.size())
    return notFound;
  name.erase(0, MHCD::MetricsPath.size());
  if (!name.empty() && name[0] == '/')
    name.erase(0, 1);
  std::string format;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos)
  {
    format = name.substr(dot + 1);
    name.erase(dot);
  }
  // The provider gets a set's name, never anything that reads as a path.
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return notFound;

  std::string view;
  boost::optional<std::string> filter;
  for (const std::pair<std::string, std::string>& parameter : uri->getQuery().getParameters())
  {
    if (parameter.first == "view")
      view = parameter.second;
    else if (parameter.first == "filter")
      filter = parameter.second;
  }
  const uint32_t contentType = MHCD::ContentTypeOfFormat(format);
  if (contentType == HttpContentType_None)
    return {200, HttpContentType_TextPlain, "Unsupported file extension"};

  const MetricsProvider provider = GetMetricsProvider();
  if (!provider)
    return {500, HttpContentType_TextPlain, "No metrics provider"};
  const std::pair<bool, std::string> result = provider(name, view, filter, format);
  return {200, result.first ? contentType : static_cast<uint32_t>(HttpContentType_TextPlain), result.second};
}

void CMetricsHttpConnection::Answer(uint32_t statusCode, uint32_t contentType, const std::string& body, bool closing)
{
  SendHttpResponse(body.data(), body.size(), contentType, closing, SendCallbacks(), statusCode);
}

boost::posix_time::time_duration CMetricsHttpConnection::GetTimeout() const
{
  if (m_Writing)
    return boost::posix_time::seconds(WritingTimeoutSeconds);
  if (GetRemoteSession() && GetParentCarrier())
    return boost::posix_time::seconds(SessionTimeoutSeconds);
  return boost::posix_time::seconds(IdleTimeoutSeconds);
}

CTcpConnectionBase::TimeoutCallback CMetricsHttpConnection::GetTimeoutCallback()
{
  boost::shared_ptr<CMetricsHttpConnection> self =
      boost::static_pointer_cast<CMetricsHttpConnection>(shared_from_this());
  return [self](const boost::system::error_code& error, uint64_t seconds) { self->HandleTimeOut(error, seconds); };
}

void CMetricsHttpConnection::HandleTimeOut(const boost::system::error_code& error, uint64_t seconds)
{
  if (error)
    return;
  CHttpConnectionBase::HandleTimeOut(error, seconds);
}

} // namespace kxdadivor
