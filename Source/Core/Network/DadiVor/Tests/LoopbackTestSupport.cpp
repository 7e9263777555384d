#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"

#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace DadiVorTests
{

bool ConnectOverLoopback(kxdadivor::CTcpConnection& outgoing, kxdadivor::CTcpConnection& incoming)
{
  // The accept is synchronous, so the listener's own context never runs.
  boost::asio::io_context context;
  boost::asio::ip::tcp::acceptor acceptor(
      context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  // Shared: the connection keeps the callback past this function.
  const auto connected = std::make_shared<std::atomic<int>>(0);
  outgoing.Connect(
      "127.0.0.1", acceptor.local_endpoint().port(), boost::none,
      [connected](kxdadivor::ConnectResult result) {
        if (result == kxdadivor::ConnectResult::Connected)
          ++*connected;
      },
      5);
  acceptor.accept(incoming.GetSocket());
  incoming.HandleAccept();
  // Generous: a sanitizer build on a loaded machine must not fail here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (*connected != 1)
  {
    if (std::chrono::steady_clock::now() > deadline)
      return *connected == 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

} // namespace DadiVorTests
