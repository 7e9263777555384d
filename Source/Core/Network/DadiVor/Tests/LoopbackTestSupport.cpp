#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"

#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <memory>

namespace DadiVorTests
{

::testing::AssertionResult ConnectOverLoopback(kxdadivor::CTcpConnection& outgoing,
                                               kxdadivor::CTcpConnection& incoming)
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
  if (!zeliotest::WaitUntil([&] { return *connected == 1; }))
    return ::testing::AssertionFailure() << "the outgoing connection did not report Connected";
  return ::testing::AssertionSuccess();
}

} // namespace DadiVorTests
