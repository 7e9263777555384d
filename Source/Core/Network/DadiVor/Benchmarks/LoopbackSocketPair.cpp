#include "Core/Network/DadiVor/Benchmarks/LoopbackSocketPair.h"

namespace DadiVorBenchmarks
{

LoopbackSocketPair::LoopbackSocketPair()
{
  boost::asio::ip::tcp::acceptor acceptor(
      context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  writer.connect(acceptor.local_endpoint());
  acceptor.accept(reader);
  writer.set_option(boost::asio::ip::tcp::no_delay(true));
}

} // namespace DadiVorBenchmarks
