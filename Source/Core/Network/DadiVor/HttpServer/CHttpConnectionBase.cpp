#include "Core/Network/DadiVor/HttpServer/CHttpConnectionBase.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/HttpServer/LogEscape.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxdadivor
{

namespace CHttpConnectionBaseDetail
{

const char* StatusText(uint32_t statusCode)
{
  switch (statusCode)
  {
  case 200:
    return "200 OK\r\n";
  case 204:
    return "204 No Content\r\n";
  case 400:
    return "400 Bad Request\r\n";
  case 403:
    return "403 Forbidden\r\n";
  case 404:
    return "404 Not Found\r\n";
  case 405:
    return "405 Method Not Allowed\r\n";
  case 413:
    return "413 Payload Too Large\r\n";
  case 501:
    return "501 Not Implemented\r\n";
  default:
    // The writer knows no other code; an unknown one is an internal error, not a blank line.
    return "500 Internal Error\r\n";
  }
}

const char* ContentTypeText(uint32_t contentType)
{
  switch (contentType)
  {
  case HttpContentType_OctetStream:
    return "application/octet-stream";
  case HttpContentType_TextHtml:
    return "text/html";
  case HttpContentType_TextXml:
    return "text/xml";
  case HttpContentType_TextPlain:
    return "text/plain";
  case HttpContentType_ApplicationJson:
    return "application/json";
  default:
    return nullptr;
  }
}

// An address is ASCII.
std::wstring AddressText(const boost::asio::ip::address& address)
{
  const std::string text = address.to_string();
  return std::wstring(text.begin(), text.end());
}

// Replaces every `from` by `to`, once over the whole text.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
  std::string result;
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start))
  {
    result.append(text, start, found - start);
    result += to;
    start = found + from.size();
  }
  result.append(text, start, std::string::npos);
  text.swap(result);
}

} // namespace CHttpConnectionBaseDetail

namespace HCBD = CHttpConnectionBaseDetail;

CHttpConnectionBase::CHttpConnectionBase(uint32_t protocol,
                                         std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : CTcpConnectionBase(PortIndex_80, protocol, std::move(timerFactory))
{
}

CHttpConnectionBase::~CHttpConnectionBase() = default;

uint32_t CHttpConnectionBase::GetType() const
{
  return static_cast<uint32_t>(ConnectionType::Type_Http);
}

boost::optional<uint64_t> CHttpConnectionBase::ParseContentLength(const std::string& value)
{
  std::size_t position = 0;
  if (!value.empty() && value[0] == '+')
    position = 1;
  if (position == value.size())
    return boost::none;
  uint64_t number = 0;
  for (; position < value.size(); ++position)
  {
    const char c = value[position];
    if (c < '0' || c > '9')
      return boost::none;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (number > (UINT64_MAX - digit) / 10)
      return boost::none;
    number = number * 10 + digit;
  }
  return number;
}

uint32_t CHttpConnectionBase::ParseHttpRequest()
{
  boost::asio::streambuf& input = m_ReadBuffer->GetStreambuf();
  // What the failure log shows, taken before the parser consumes it.
  const auto readable = input.data();
  const std::size_t logSize = std::min(boost::asio::buffer_size(readable), ParseFailureLogBytes);
  const std::string logBytes =
      kxhelper::GetLogLevel() <= 100 ? std::string(static_cast<const char*>(readable.data()), logSize) : std::string();

  const std::pair<HttpRequestParser::Result, std::size_t> result = m_RequestParser.Parse(m_HttpRequest, input);
  if (result.first == HttpRequestParser::NeedMore)
    return HttpParse_NeedMore;
  m_RequestParser.Reset();
  if (result.first == HttpRequestParser::Bad)
  {
    kxhelper::LogF(100,
                   L"CHttpConnection::HandleReadInternal(): Http-Header could not be parsed. RemoteIP: %1% "
                   L"Buffer(max 1KiB):\n%2%",
                   HCBD::AddressText(GetRemoteAddress()), EscapeForLog(logBytes));
    return HttpParse_Bad;
  }
  std::string& target = m_HttpRequest.uri;
  HCBD::ReplaceAll(target, "%3D", "=");
  HCBD::ReplaceAll(target, "%3F", "?");
  HCBD::ReplaceAll(target, "%26", "&");
  return HttpParse_Good;
}

std::string CHttpConnectionBase::ReadHttpHeader()
{
  std::string upgradeProtocol;
  bool upgradeAsked = false;
  for (const HttpHeader& header : m_HttpRequest.headers)
  {
    const std::string& name = header.name;
    if (boost::algorithm::iequals(name, "Content-length"))
    {
      const boost::optional<uint64_t> length = ParseContentLength(header.value);
      if (length)
        m_ContentLength = *length;
      else if (!header.value.empty() && header.value[0] == '-')
        m_BadRequest = true; // a negative body length would wrap to a huge one
    }
    else if (boost::algorithm::iequals(name, "Connection") || boost::algorithm::iequals(name, "X-Connection"))
    {
      const std::string value = boost::algorithm::to_lower_copy(header.value);
      if (value.find("keep-alive") != std::string::npos)
      {
        m_KeepAlive = true;
        m_CloseConnection = false;
      }
      else if (value.find("close") != std::string::npos)
      {
        m_KeepAlive = false;
        m_CloseConnection = true;
      }
      if (value.find("upgrade") != std::string::npos)
        upgradeAsked = true;
    }
    else if (boost::algorithm::iequals(name, "upgrade"))
    {
      upgradeProtocol = header.value;
    }
    else if (boost::algorithm::iequals(name, "Expect") && m_HttpRequest.method == "POST")
    {
      if (boost::algorithm::iequals(header.value, "100-continue"))
        kxhelper::LogF(200, L"CHttpConnection::ReadHttpHeader(): Received Expect: 100-continue from %1%",
                       HCBD::AddressText(GetRemoteAddress()));
    }
  }
  return upgradeAsked ? upgradeProtocol : std::string();
}

boost::shared_ptr<ICmdBuffer> CHttpConnectionBase::BuildHttpResponse(const char* body, std::size_t size,
                                                                     uint32_t contentType, bool closeAfter,
                                                                     uint32_t statusCode,
                                                                     const HttpHeaderFields& extraHeaders)
{
  if (m_ContentLength != 0)
  {
    // The head is out: only the rest of the announced body, never more.
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(size, m_ContentLength));
    m_ContentLength -= count;
    return boost::make_shared<CmdBufferImpl>(body, count);
  }
  const uint64_t announced = GetResponseContentLength(size);
  std::string head = "HTTP";
  head += m_HttpRequest.http_version_minor == 1 ? "/1.1 " : "/1.0 ";
  head += HCBD::StatusText(statusCode);
  head += "Pragma: no-cache\r\nCache-control: no-cache, no-store\r\n";
  const char* typeText = HCBD::ContentTypeText(contentType);
  if (announced != 0 && typeText)
    head += std::string("Content-Type: ") + typeText + "\r\n";
  for (const std::pair<std::string, std::string>& field : extraHeaders)
    head += field.first + ": " + field.second + "\r\n";
  if (closeAfter || m_CloseConnection)
    head += "Connection: close\r\n";
  else if (m_HttpRequest.http_version_minor == 0 && m_KeepAlive)
    head += "Connection: Keep-alive\r\n";
  head += "Content-length: " + std::to_string(announced) + "\r\n\r\n";

  const std::size_t bodyBytes = static_cast<std::size_t>(std::min<uint64_t>(size, announced));
  m_ContentLength = announced - bodyBytes;
  auto buffer = boost::make_shared<CmdBufferImpl>(head.size() + bodyBytes);
  const CmdBufferSequence room = buffer->Prepare(head.size() + bodyBytes);
  char* out = static_cast<char*>(room[0].data());
  std::copy(head.begin(), head.end(), out);
  if (bodyBytes != 0)
    std::copy(body, body + bodyBytes, out + head.size());
  buffer->Commit(head.size() + bodyBytes);
  return buffer;
}

void CHttpConnectionBase::SendHttpResponse(const char* body, std::size_t size, uint32_t contentType, bool closeAfter,
                                           const SendCallbacks& callbacks, uint32_t statusCode,
                                           const HttpHeaderFields& extraHeaders)
{
  const boost::shared_ptr<ICmdBuffer> buffer =
      BuildHttpResponse(body, size, contentType, closeAfter, statusCode, extraHeaders);
  boost::shared_ptr<CHttpConnectionBase> self = boost::static_pointer_cast<CHttpConnectionBase>(shared_from_this());
  DispatchOnStrand([self, buffer, callbacks, closeAfter] {
    self->SendDataAsio(buffer, callbacks);
    if (closeAfter)
      self->StopInternal();
  });
}

bool CHttpConnectionBase::HandleTimeOut(const boost::system::error_code& error, uint64_t seconds)
{
  if (!GetSocket().is_open())
  {
    kxhelper::LogF(200, L"CHttpConnectionBase::HandleTimeOut(): socket is already closed");
    CloseInternal(false);
    return true;
  }
  const boost::shared_ptr<ICarrier> carrier = GetParentCarrier();
  if (!GetRemoteSession() || !carrier)
  {
    kxhelper::LogF(100, L"CHttpConnectionBase::HandleTimeOut(): m_RemoteSession or m_ParentCarrier is NULL");
    CloseInternal(false);
    return true;
  }
  if (m_Writing)
  {
    ResetTimeout();
    return true;
  }
  if (!carrier->IsEndSessionSent())
    return false;
  kxhelper::LogF(200,
                 L"CHttpConnectionBase[%1%]::HandleTimeOut(): TimeOut (%2%s) reached and EndSession was already "
                 L"sent. Close Connection.",
                 GetID(), seconds);
  StopInternal();
  return true;
}

bool CHttpConnectionBase::CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier)
{
  if (!carrier)
    return true;
  const uint32_t kind = carrier->GetType();
  if (kind == 2)
    return true;
  kxhelper::LogF(400, L"CHttpConnection[%1%]::CheckCarrierType(): Wrong type %2%", GetID(), kind);
  return false;
}

bool CHttpConnectionBase::ResetTimeoutOnWrite() const
{
  return true;
}

uint64_t CHttpConnectionBase::GetResponseContentLength(uint64_t size)
{
  return size;
}

void CHttpConnectionBase::ResetRequest()
{
  m_HttpRequest.Clear();
  m_RequestParser.Reset();
  m_RequestType = 0;
  m_UriKind = 0;
  m_SessionID = 0;
  m_PacketID = 0;
  m_ClientID = 0;
  m_HttpFast = false;
  m_PostData.clear();
  m_RequestTarget.clear();
  m_ContentLength = 0;
  m_BadRequest = false;
}

} // namespace kxdadivor
