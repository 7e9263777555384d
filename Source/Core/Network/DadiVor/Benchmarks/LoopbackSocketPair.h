#pragma once

// A plain connected socket pair over loopback, the yardstick the carrier benchmarks compare with.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace DadiVorBenchmarks
{

struct LoopbackSocketPair
{
  // Connected, with Nagle off on the writer.
  LoopbackSocketPair();

  boost::asio::io_context context;
  boost::asio::ip::tcp::socket writer{context};
  boost::asio::ip::tcp::socket reader{context};
};

} // namespace DadiVorBenchmarks
