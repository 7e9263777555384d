#pragma once

// The server side of HTTP on an accepted TCP connection, shared by the tunnel server and the
// metrics page: reads one request head at a time out of the read buffer, evaluates the header
// fields the server cares about, writes answers (also answers whose body follows in later
// writes) and does the shared part of the idle timeout. The request state machine belongs to
// the subclasses.

#include "Core/Network/DadiVor/HttpServer/HttpRequest.h"
#include "Core/Network/DadiVor/HttpServer/HttpRequestParser.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"

#include <boost/optional/optional.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxdadivor
{

enum HttpContentType : uint32_t
{
  HttpContentType_None = 0,
  HttpContentType_OctetStream = 1,
  HttpContentType_TextHtml = 2,
  HttpContentType_TextXml = 3,
  HttpContentType_TextPlain = 4,
  HttpContentType_ApplicationJson = 5,
};

using HttpHeaderFields = std::vector<std::pair<std::string, std::string>>;

class CHttpConnectionBase : public CTcpConnectionBase
{
public:
  // Results of ParseHttpRequest.
  enum : uint32_t
  {
    HttpParse_Bad = 0,
    HttpParse_Good = 1,
    HttpParse_NeedMore = 2,
  };

  static constexpr std::size_t ParseFailureLogBytes = 1024;

  ~CHttpConnectionBase() override;

  uint32_t GetType() const override;

  // "Content-length" values: an unsigned decimal, "+" allowed. Nothing for anything else,
  // including a negative value and one past 64 bits.
  static boost::optional<uint64_t> ParseContentLength(const std::string& value);

protected:
  CHttpConnectionBase(uint32_t protocol, std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});

  // On the strand: 0 rejected, 1 complete, 2 more bytes needed.
  uint32_t ParseHttpRequest();
  // Evaluates the fields of a complete head; returns the upgrade protocol asked for, or empty.
  std::string ReadHttpHeader();
  void SendHttpResponse(const char* body, std::size_t size, uint32_t contentType, bool closeAfter,
                        const SendCallbacks& callbacks, uint32_t statusCode, const HttpHeaderFields& extraHeaders = {});
  boost::shared_ptr<ICmdBuffer> BuildHttpResponse(const char* body, std::size_t size, uint32_t contentType,
                                                  bool closeAfter, uint32_t statusCode,
                                                  const HttpHeaderFields& extraHeaders = {});
  // True when the timeout was dealt with here.
  bool HandleTimeOut(const boost::system::error_code& error, uint64_t seconds);
  bool CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier) override;
  bool ResetTimeoutOnWrite() const override;
  virtual uint64_t GetResponseContentLength(uint64_t size);
  // Clears the head and the request members before the next request; the body length too, so
  // that a request without "Content-length" never inherits the last one's.
  void ResetRequest();

  HttpRequestParser m_RequestParser;
  HttpRequest m_HttpRequest;
  uint32_t m_RequestType = 0;
  uint32_t m_UriKind = 0;
  uint32_t m_SessionID = 0;
  uint32_t m_PacketID = 0;
  uint32_t m_ClientID = 0;
  bool m_HttpFast = false;
  std::string m_PostData;
  bool m_CloseConnection = false;
  bool m_KeepAlive = false;
  std::string m_RequestTarget;
  uint64_t m_ContentLength = 0;
  // Set by ReadHttpHeader for a head the server must refuse (a negative "Content-length").
  bool m_BadRequest = false;
};

} // namespace kxdadivor
