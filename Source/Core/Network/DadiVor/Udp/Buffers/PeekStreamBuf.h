#pragma once

// The body of a UDP command buffer: a stream buffer that can show the start of its output
// sequence (what a receive writes, or has just written before the commit) without moving
// anything, and only as far as that area reaches.

#include <boost/asio/streambuf.hpp>

#include <cstddef>

namespace kxdadivor
{

class PeekStreamBuf : public boost::asio::streambuf
{
public:
  // The start of the output sequence when it holds at least n bytes; throws
  // PeekStreamException otherwise.
  const unsigned char* Peek(std::size_t n) const;
};

} // namespace kxdadivor
