#include "Core/Network/DadiVor/Udp/Socket/NativeUdpSocket.h"

#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"
#include "TestSupport/LogCapture.h"

#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <chrono>

namespace NativeUdpSocketTests
{

using boost::asio::ip::udp;
using kxdadivor::NativeUdpSocket;
using kxdadivortest::FakeUdpCmdBuffer;

TEST(NativeUdpSocket, OpensTheAskedFamilyWithADefaultDestinationOnPort5938)
{
  boost::asio::io_context io;
  struct Case
  {
    int protocol;
    bool v6;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{7, false}, Case{2, true}})
  {
    NativeUdpSocket socket(io, static_cast<kxhelper::IPProtocol>(c.protocol));
    EXPECT_EQ(socket.GetProtocol(), c.protocol);
    if (!socket.IsOpen())
    {
      ASSERT_TRUE(c.v6) << "IPv4 must open";
      continue; // no IPv6 in this machine
    }
    boost::system::error_code error;
    const udp::endpoint local = socket.LocalEndpoint(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(local.address().is_v6(), c.v6);
    EXPECT_NE(local.port(), 0);
    // The default destination stays IPv4 even on an IPv6 socket.
    EXPECT_EQ(socket.RemoteEndpoint(), udp::endpoint(boost::asio::ip::address_v4::any(), 5938));
    boost::asio::socket_base::receive_buffer_size receive;
    socket.NativeSocket().get_option(receive);
    EXPECT_GE(receive.value(), 0x100000); // Linux reports twice the value, or the cap
  }
}

TEST(NativeUdpSocket, ShutdownClosesOnceAndLocalEndpointOfAClosedSocketIsUnspecified)
{
  zeliotest::LogCapture log;
  boost::asio::io_context io;
  NativeUdpSocket socket(io, kxhelper::IPProtocolIPv4);
  ASSERT_TRUE(socket.IsOpen());
  socket.Shutdown(5);
  socket.Shutdown(5);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(log.ContainsSubstring(L"NativeUdpSocket"));
  boost::system::error_code error;
  EXPECT_EQ(socket.LocalEndpoint(error), udp::endpoint(boost::asio::ip::address_v4::any(), 0));
  EXPECT_TRUE(error);
}

TEST(NativeUdpSocket, SendsOneDatagramOfAllPiecesAndReceivesItWithTheSender)
{
  boost::asio::io_context io;
  NativeUdpSocket sender(io, kxhelper::IPProtocolIPv4), receiver(io, kxhelper::IPProtocolIPv4);
  boost::system::error_code error;
  const udp::endpoint target(boost::asio::ip::address_v4::loopback(), receiver.LocalEndpoint(error).port());
  sender.RemoteEndpoint() = target;

  const unsigned char payload[] = {0x11, 0x18, 108, 0, 0};
  auto out = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>{1, 2, 3}, payload, sizeof(payload));
  auto in = boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>{}, nullptr, 0);
  udp::endpoint from;
  size_t received = 0, sent = 0;
  boost::system::error_code receiveError, sendError;
  receiver.AsyncReceiveFrom(in, from, [&](const boost::system::error_code& e, size_t n) {
    receiveError = e;
    received = n;
  });
  sender.AsyncSend(out, [&](const boost::system::error_code& e, size_t n) {
    sendError = e;
    sent = n;
  });
  io.run_for(std::chrono::seconds(20));
  EXPECT_FALSE(sendError);
  EXPECT_FALSE(receiveError);
  EXPECT_EQ(sent, 8u);
  ASSERT_EQ(received, 8u);
  in->Commit(received);
  EXPECT_EQ(in->GetCommandType(), 3); // the header bytes came first
  EXPECT_EQ(from.port(), sender.LocalEndpoint(error).port());

  // A receive pending at shutdown completes as aborted.
  boost::system::error_code aborted;
  receiver.AsyncReceive(in, [&](const boost::system::error_code& e, size_t) { aborted = e; });
  receiver.Shutdown(1);
  io.restart();
  io.run_for(std::chrono::seconds(20));
  EXPECT_EQ(aborted, boost::asio::error::operation_aborted);
}

} // namespace NativeUdpSocketTests
