#include "Core/Network/DadiVor/Udp/Simple/SimpleUdpConnection.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>

namespace SimpleUdpConnectionTests
{

using boost::asio::ip::udp;
using kxdadivor::SimpleUdpConnection;

struct SimpleFixture : ::testing::Test
{
  boost::asio::io_context io;
  boost::shared_ptr<SimpleUdpConnection> connection =
      SimpleUdpConnection::Create(io, kxhelper::IPProtocolIPv4, [](kxdadivor::UdpStatistics*) {
        return boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>();
      });
  udp::socket peer{io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0)};

  struct Received
  {
    boost::system::error_code error;
    uint16_t type;
    boost::asio::ip::address sender;
  };
  std::vector<Received> received;

  void Run(const std::function<bool()>& done)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
      io.restart();
      io.run_for(std::chrono::milliseconds(5));
    }
  }

  void Listen()
  {
    connection->RecvFrom([this](const boost::system::error_code& error, const kxhelper::CCommand& command,
                                const boost::asio::ip::address& sender) {
      received.push_back({error, command.type, sender});
    });
  }

  void Datagram(const std::vector<unsigned char>& commandBytes)
  {
    std::vector<unsigned char> datagram(11, 0);
    datagram.insert(datagram.end(), commandBytes.begin(), commandBytes.end());
    const udp::endpoint target(boost::asio::ip::address_v4::loopback(), connection->GetLocalEndpoint().port());
    peer.send_to(boost::asio::buffer(datagram), target);
  }
};

TEST_F(SimpleFixture, EachDatagramIsParsedOnItsOwn)
{
  Listen();
  Datagram(kxdadivortest::FramedV1(60, {1, 2, 3}));
  Datagram({});                        // no command: not enough data
  Datagram({0xAA, 0xBB, 60, 0, 0});    // wrong magic
  Datagram({0x17, 0x24, 61, 9, 0, 1}); // cut short: never completed by the next datagram
  Datagram(kxdadivortest::FramedV1(62, {}));
  Run([&] { return received.size() >= 5; });
  ASSERT_EQ(received.size(), 5u);
  EXPECT_FALSE(received[0].error);
  EXPECT_EQ(received[0].type, 60);
  EXPECT_EQ(received[0].sender, boost::asio::ip::address_v4::loopback());
  EXPECT_EQ(received[1].error, kxdadivor::error::make_error_code(kxdadivor::error::not_enough_data));
  EXPECT_EQ(received[2].error, kxdadivor::error::make_error_code(kxdadivor::error::wrong_magic_code));
  EXPECT_EQ(received[2].type, 0);
  EXPECT_EQ(received[3].error, kxdadivor::error::make_error_code(kxdadivor::error::not_enough_data));
  EXPECT_FALSE(received[4].error);
  EXPECT_EQ(received[4].type, 62);
}

TEST_F(SimpleFixture, SendsToPort5938AndReportsSendsAfterClose)
{
  zeliotest::LogCapture log;
  boost::system::error_code bindError;
  udp::socket service(io);
  service.open(udp::v4());
  service.bind(udp::endpoint(boost::asio::ip::address_v4::loopback(), 5938), bindError);
  std::vector<boost::system::error_code> results;
  if (!bindError)
  {
    connection->SendTo(L"127.0.0.1", kxhelper::CCommand(108),
                       [&](const boost::system::error_code& e) { results.push_back(e); });
    Run([&] { return results.size() == 1; });
    std::vector<unsigned char> datagram(100);
    udp::endpoint from;
    const size_t n = service.receive_from(boost::asio::buffer(datagram), from);
    EXPECT_EQ(n, 11u + 5);
    EXPECT_EQ(datagram[13], 108);
  }
  // Close ends a pending receive without a callback; a send afterwards reports the error.
  Listen();
  connection->Close();
  connection->Close();
  results.clear();
  connection->SendTo(boost::asio::ip::address_v4::loopback(), kxhelper::CCommand(108),
                     [&](const boost::system::error_code& e) { results.push_back(e); });
  Run([&] { return results.size() == 1; });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0]);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(log.ContainsSubstring(L"SimpleUdpConnection::SendToInternal(): HandleWrite failed "));
}

TEST(SimpleUdpConnection, UnspecifiedAddressGoesToTheResolver)
{
  boost::asio::io_context io;
  auto connection = SimpleUdpConnection::Create(io, kxhelper::IPProtocolIPv4, [](kxdadivor::UdpStatistics*) {
    return boost::make_shared<kxdadivortest::FakeUdpCmdBufferFactory>();
  });
  // The unspecified address goes to the resolver like a host name, with the socket's family.
  std::vector<boost::system::error_code> results;
  connection->SendTo(L"0.0.0.0", kxhelper::CCommand(108),
                     [&](const boost::system::error_code& e) { results.push_back(e); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (results.empty() && std::chrono::steady_clock::now() < deadline)
  {
    io.restart();
    io.run_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(results.size(), 1u);
}

} // namespace SimpleUdpConnectionTests
