#include "Core/Network/DadiVor/HttpServer/HttpRequestParser.h"

#include "Core/Network/DadiVor/HttpServer/HttpRequest.h"

#include <boost/asio/buffer.hpp>

#include <cstring>

namespace kxdadivor
{

namespace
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

} // namespace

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
  m_State = MethodStart;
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
  case MethodStart:
    if (IsWhitespace(c) || c == Cr || c == Lf)
      return NeedMore;
    if (!IsToken(c))
      return Bad;
    request.method.push_back(static_cast<char>(c));
    m_State = Method;
    return NeedMore;
  case Method:
    if (IsWhitespace(c))
    {
      m_State = BeforeUri;
      return NeedMore;
    }
    if (!IsToken(c) || request.method.size() >= MaxMethodLength)
      return Bad;
    request.method.push_back(static_cast<char>(c));
    return NeedMore;
  case BeforeUri:
  case Uri:
    if (IsWhitespace(c))
    {
      if (m_State == Uri)
        m_State = BeforeVersion;
      return NeedMore;
    }
    if (!IsText(c) || request.uri.size() >= MaxUriLength)
      return Bad;
    request.uri.push_back(static_cast<char>(c));
    m_State = Uri;
    return NeedMore;
  case BeforeVersion:
    if (IsWhitespace(c))
      return NeedMore;
    if (c != 'H')
      return Bad;
    m_State = VersionH;
    return NeedMore;
  case VersionH:
  case VersionT1:
  case VersionT2:
  {
    static const char expected[] = "TTP";
    if (c != static_cast<unsigned char>(expected[m_State - VersionH]))
      return Bad;
    ++m_State;
    return NeedMore;
  }
  case VersionP:
    if (c != '/')
      return Bad;
    request.http_version_major = 0;
    request.http_version_minor = 0;
    m_State = MajorStart;
    return NeedMore;
  case MajorStart:
  case Major:
    if (m_State == Major && c == '.')
    {
      m_State = MinorStart;
      return NeedMore;
    }
    if (!IsDigit(c) || !AddDigit(request.http_version_major, c))
      return Bad;
    m_State = Major;
    return NeedMore;
  case MinorStart:
    if (!IsDigit(c) || !AddDigit(request.http_version_minor, c))
      return Bad;
    m_State = Minor;
    return NeedMore;
  case Minor:
    if (IsDigit(c))
      return AddDigit(request.http_version_minor, c) ? NeedMore : Bad;
    if (IsWhitespace(c) || c == Cr)
      return NeedMore;
    if (c != Lf)
      return Bad;
    m_State = HeaderLineStart;
    return NeedMore;
  case HeaderLineStart:
    if (c == Cr)
      return NeedMore;
    if (c == Lf)
      return Good;
    if (IsWhitespace(c) && !request.headers.empty())
    {
      m_State = HeaderContinuation;
      return NeedMore;
    }
    if (!IsToken(c) || request.headers.size() >= MaxHeaderCount)
      return Bad;
    request.headers.push_back(HttpHeader{std::string(1, static_cast<char>(c)), std::string()});
    m_State = HeaderName;
    return NeedMore;
  case HeaderContinuation:
    if (IsWhitespace(c) || c == Cr)
      return NeedMore;
    if (c == Lf)
    {
      m_State = HeaderLineStart;
      return NeedMore;
    }
    if (!IsText(c) || FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    m_State = HeaderValue;
    return NeedMore;
  case HeaderName:
    if (c == ':')
    {
      m_State = BeforeHeaderValue;
      return NeedMore;
    }
    if (!IsToken(c) || FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().name.push_back(static_cast<char>(c));
    return NeedMore;
  case BeforeHeaderValue:
    m_State = HeaderValue;
    if (IsWhitespace(c) || c == Cr)
      return NeedMore;
    if (c == Lf)
    {
      m_State = HeaderLineStart;
      return NeedMore;
    }
    if (c < 0x21 || c > 0x7E || FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    return NeedMore;
  case HeaderValue:
    if (c == Cr)
      return NeedMore;
    if (c == Lf)
    {
      m_State = HeaderLineStart;
      return NeedMore;
    }
    if ((c != Tab && (c < 0x20 || c > 0x7E)) || FieldLength(request.headers.back()) >= MaxHeaderFieldLength)
      return Bad;
    request.headers.back().value.push_back(static_cast<char>(c));
    return NeedMore;
  default:
    return Bad;
  }
}

} // namespace kxdadivor
