#pragma once

// The cache of a cached stream, read side: each Read hands the next part of the cache to the
// callback given when the reader was made.

#include <boost/asio/basic_streambuf_fwd.hpp>

#include <functional>

namespace kxdadivor
{

class IStreamReader
{
public:
  using ReadCallback = std::function<void(boost::asio::basic_streambuf<>&)>;

  virtual ~IStreamReader();

  virtual void Read() = 0;
};

} // namespace kxdadivor
