#pragma once

// A byte sink over a boost.asio stream buffer, for the carriers that send from one. Include it
// only where the stream buffer is used: it pulls in boost/asio/streambuf.hpp.

#include "Core/Helper/CCommand/IByteSink.h"

#include <boost/asio/streambuf.hpp>

#include <cstring>

namespace kxhelper
{

class StreambufByteSink : public IByteSink
{
public:
  explicit StreambufByteSink(boost::asio::streambuf& buffer)
    : m_Buffer(buffer)
  {
  }

  void Append(const unsigned char* bytes, size_t count) override
  {
    if (count == 0)
      return;
    const auto target = m_Buffer.prepare(count);
    std::memcpy(target.data(), bytes, count);
    m_Buffer.commit(count);
  }

private:
  boost::asio::streambuf& m_Buffer;
};

} // namespace kxhelper
