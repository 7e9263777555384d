// Datagrams reach the simple UDP connection from anyone. Sends the input as one datagram over
// loopback to a listening connection, followed by a well-formed command, and checks that
// exactly one callback comes for each (the first may carry an error) and that the second is
// read whole whatever the first left behind.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Simple/SimpleUdpConnection.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace SimpleUdpDatagramFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace SimpleUdpDatagramFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace SimpleUdpDatagramFuzzerDetail;
  using boost::asio::ip::udp;
  if (size > 60000)
  {
    return 0;
  }
  boost::asio::io_context io;
  auto connection = kxdadivor::SimpleUdpConnection::Create(io, kxhelper::IPProtocolIPv4, [](kxdadivor::UdpStatistics*) {
    return boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>();
  });
  std::vector<std::pair<boost::system::error_code, uint16_t>> received;
  connection->RecvFrom([&](const boost::system::error_code& error, const kxhelper::CCommand& command,
                           const boost::asio::ip::address&) { received.emplace_back(error, command.type); });
  udp::socket peer(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  const udp::endpoint target(boost::asio::ip::address_v4::loopback(), connection->GetLocalEndpoint().port());
  peer.send_to(boost::asio::buffer(data, size), target);
  const std::vector<unsigned char> good = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x17, 0x24, 42, 1, 0, 7};
  peer.send_to(boost::asio::buffer(good), target);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (received.size() < 2 && std::chrono::steady_clock::now() < deadline)
  {
    io.restart();
    io.run_for(std::chrono::milliseconds(1));
  }
  Check(received.size() == 2);
  Check(!received[1].first && received[1].second == 42);
  connection->Close();
  io.restart();
  io.poll();
  return 0;
}
