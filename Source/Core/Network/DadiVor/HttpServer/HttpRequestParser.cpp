#include "Core/Network/DadiVor/HttpServer/HttpRequestParser.h"

#include "Core/Network/DadiVor/HttpServer/HttpRequest.h"

#include <boost/asio/buffer.hpp>

#include <cstring>

namespace kxdadivor
{

namespace HttpRequestParserDetail
{

enum ParserState : uint32_t
{
  MethodStart = 0,
  Method = 1,
  BeforeUri = 2,
  Uri = 3,
  BeforeVersion = 4,
  VersionH = 5,
  VersionT1 = 6,
  VersionT2 = 7,
  VersionP = 8,
  MajorStart = 9,
  Major = 10,
  MinorStart = 11,
  Minor = 12,
  HeaderLineStart = 13,
  HeaderContinuation = 14,
  HeaderName = 15,
  BeforeHeaderValue = 16,
  HeaderValue = 17,
};

constexpr unsigned char Tab = 0x09;
constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char Space = 0x20;

bool IsControl(unsigned char c)
{
  return c < 0x20 || c == 0x7F;
}

bool IsSeparator(unsigned char c)
{
  return c == Tab || c == Space || (c != 0 && std::strchr("\"(),/:;<=>?@[\\]{}", c) != nullptr);
}

bool IsToken(unsigned char c)
{
  return c < 0x80 && !IsControl(c) && !IsSeparator(c);
}

bool IsDigit(unsigned char c)
{
  return c >= '0' && c <= '9';
}

bool IsWhitespace(unsigned char c)
{
  return c == Tab || c == Space;
}

// Printable ASCII and every byte from 0x80 up: what the target and a continuation may hold.
bool IsText(unsigned char c)
{
  return (c >= 0x21 && c <= 0x7E) || c >= 0x80;
}

bool AddDigit(int32_t& number, unsigned char c)
{
  const int32_t next = number * 10 + (c - '0');
  if (next > HttpRequestParser::MaxVersionNumber)
    return false;
  number = next;
  return true;
}

std::size_t FieldLength(const HttpHeader& header)
{
  return header.name.size() + header.value.size();
}

} // namespace HttpRequestParserDetail

namespace HRPD = HttpRequestParserDetail;

std::pair<HttpRequestParser::Result, std::size_t> HttpRequestParser::Parse(HttpRequest& request,
                                                                           boost::asio::streambuf& input)
{
  const auto data = input.data();
  const std::pair<Result, std::size_t> result =
      Parse(request, static_cast<const char*>(data.data()), boost::asio::buffer_size(data));
  input.consume(result.second);
  return result;
}

std::pair<HttpRequestParser::Result, std::size_t> HttpRequestParser::Parse(HttpRequest& request, const char* data,
                                                                           std::size_t size)
{
  std::size_t taken = 0;
  while (taken < size)
  {
    const Result result = Consume(request, static_cast<unsigned char>(data[taken]));
    ++taken;
    if (result != NeedMore)
      return {result, taken};
  }
  return {NeedMore, taken};
}

void HttpRequestParser::Reset()
{
  m_State = HRPD::MethodStart;
  m_HeadBytes = 0;
}

HttpRequestParser::Result HttpRequestParser::Consume(HttpRequest& request, unsigned char byte)
{
  if (++m_HeadBytes > MaxHeadLength)
    return Bad;
  return ConsumeByte(request, byte);
}

HttpRequestParser::Result HttpRequestParser::ConsumeByte(HttpRequest& request, unsigned char c)
{
  switch (m_State)
  {
  case HRPD::MethodStart:
    if (HRPD::IsWhitespace(c) || c == HRPD::Cr || c == HRPD::Lf)
      return NeedMore;
    if (!HRPD::IsToken(c))
      return Bad;
    request.method.push_back(static_cast<char>(c));
    m_State = HRPD::Method;
    return NeedMore;
  case HRPD::Method:
    if (HRPD::IsWhitespace(c))
    {
      m_State = HRPD::BeforeUri;
      return NeedMore;
    }
    if (!HRPD::IsToken(c) || request.method.size() >= MaxMethodLength)
      return Bad;
    request.method.push_back(static_cast<char>(c));
    return NeedMore;
  case HRPD::BeforeUri:
  case HRPD::Uri:
    if (HRPD::IsWhitespace(c))
    {
      if (m_State == HRPD::Uri)
        m_State = HRPD::BeforeVersion;
      return NeedMore;
    }
    if (!HRPD::IsText(c) || request.uri.size() >= MaxUriLength)
      return Bad;
    request.uri.push_back(static_cast<char>(c));
    m_State = HRPD::Uri;
    return NeedMore;
  case HRPD::BeforeVersion:
    if (HRPD::IsWhitespace(c))
      return NeedMore;
    if (c != 'H')
      return Bad;
    m_State = HRPD::VersionH;
    return NeedMore;
  case HRPD::VersionH:
  case HRPD::VersionT1:
  case HRPD::VersionT2:
  {
    static const char expected[] = "TTP";
    if (c != static_cast<unsigned char>(expected[m_State - HRPD::VersionH]))
      return Bad;
    ++m_State;
    return NeedMore;
  }
  case HRPD::VersionP:
    if (c != '/')
      return Bad;
    request.http_version_major = 0;
    request.http_version_minor = 0;
    m_State = HRPD::MajorStart;
    return NeedMore;
  case HRPD::MajorStart:
  case HRPD::Major:
    if (m_State == HRPD::Major && c == '.')
    {
      m_State = HRPD::MinorStart;
      return NeedMore;
    }
    if (!HRPD::IsDigit(c) || !HRPD::AddDigit(request.http_version_major, c))
      return Bad;
    m_State = HRPD::Major;
    return NeedMore;
  case HRPD::MinorStart:
    if (!HRPD::IsDigit(c) || !HRPD::AddDigit(request.http_version_minor, c))
      return Bad;
    m_State = HRPD::Minor;
    return NeedMore;
  case HRPD::Minor:
    if (HRPD::IsDigit(c))
      return HRPD::AddDigit(request.http_version_minor, c) ? NeedMore : Bad;
    if (HRPD::IsWhitespace(c) || c == HRPD::Cr)
      return NeedMore;
    if (c != HRPD::Lf)
      return Bad;
    m_State = HRPD::HeaderLineStart;
    return NeedMore;
  case HRPD::HeaderLineStart:
    if (c == HRPD::Cr)
      return NeedMore;
    if (c == HRPD::Lf)
      return Good;
    if (HRPD::IsWhitespace(c) && !request.headers.empty())
    {
      m_State = HRPD::HeaderContinuation;
      return NeedMore;
    }
    if (!HRPD::IsToken(c) || request.headers.size() >= MaxHeaderCount)
      return Bad;
    request.headers.push_back(HttpHeader{std::string(1, static_cast<char>(c)), std::string()});
    m_State = HRPD::HeaderName;
    return NeedMore;
  case HRPD::HeaderContinuation:
    if (HRPD::IsWhitespace(c) || c == HRPD::Cr)
      return NeedMore;
    if (c == HRPD::Lf)
    {
      m_State = HRPD::HeaderLineStart;
      return NeedMore;
    }
    if (!HRPD::IsText(c) || HRPD::FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    m_State = HRPD::HeaderValue;
    return NeedMore;
  case HRPD::HeaderName:
    if (c == ':')
    {
      m_State = HRPD::BeforeHeaderValue;
      return NeedMore;
    }
    if (!HRPD::IsToken(c) || HRPD::FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().name.push_back(static_cast<char>(c));
    return NeedMore;
  case HRPD::BeforeHeaderValue:
    m_State = HRPD::HeaderValue;
    if (HRPD::IsWhitespace(c) || c == HRPD::Cr)
      return NeedMore;
    if (c == HRPD::Lf)
    {
      m_State = HRPD::HeaderLineStart;
      return NeedMore;
    }
    if (c < 0x21 || c > 0x7E || HRPD::FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    return NeedMore;
  case HRPD::HeaderValue:
    if (c == HRPD::Cr)
      return NeedMore;
    if (c == HRPD::Lf)
    {
      m_State = HRPD::HeaderLineStart;
      return NeedMore;
    }
    if ((c != HRPD::Tab && (c < 0x20 || c > 0x7E)) || HRPD::FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    return NeedMore;
  default:
    return Bad;
  }
}

} // namespace kxdadivor
