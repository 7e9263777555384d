#pragma once

// The resumable HTTP/1.x request-head parser of the tunnel server and the metrics page: one byte
// at a time, so a head split over several reads is parsed across them. Lenient about line ends
// (a bare LF ends a line, CRs at line ends are dropped).
//
// Heads come from anyone who can reach the port, so the parser bounds them: the method, the
// target, each header field, the number of fields, the version numbers and the whole head have
// limits; a head that passes one is rejected like a malformed one.

#include <boost/asio/streambuf.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kxdadivor
{

struct HttpRequest;

class HttpRequestParser
{
public:
  enum Result : uint32_t
  {
    Bad = 0,
    Good = 1,
    NeedMore = 2,
  };

  static constexpr std::size_t MaxMethodLength = 32;
  static constexpr std::size_t MaxUriLength = 8192;
  static constexpr std::size_t MaxHeaderFieldLength = 8192; // name and value together
  static constexpr std::size_t MaxHeaderCount = 100;
  static constexpr std::size_t MaxHeadLength = 64 * 1024; // every byte of the head, line ends included
  static constexpr int32_t MaxVersionNumber = 999;

  // Takes bytes from the front of the buffer until the head is complete or rejected or the
  // bytes run out (NeedMore); returns the result and the number of bytes taken (the rejected
  // byte included). The taken bytes are consumed from the buffer.
  std::pair<Result, std::size_t> Parse(HttpRequest& request, boost::asio::streambuf& input);
  std::pair<Result, std::size_t> Parse(HttpRequest& request, const char* data, std::size_t size);
  Result Consume(HttpRequest& request, unsigned char byte);
  void Reset();
  uint32_t GetState() const { return m_State; }

private:
  Result ConsumeByte(HttpRequest& request, unsigned char byte);

  uint32_t m_State = 0;
  // Bytes of the current head so far, for the head limit.
  std::size_t m_HeadBytes = 0;
};

} // namespace kxdadivor
