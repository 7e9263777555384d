// Two test carriers over real TCP connections on the loopback interface: commands both ways with
// their acknowledgements, then the end-of-session handshake over the wire.
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/ip/address.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{

struct TcpCarrierSide
{
  explicit TcpCarrierSide(kxdadivor::Direction direction)
    : session(boost::make_shared<FakeRemoteSession>(direction, kxdadivor::SessionType_RoutingSession,
                                                    direction == kxdadivor::Dir_Outgoing ? 71 : 72))
    , connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    session->SetFeatureFlags(4);
    carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
    session->SetCarrier(carrier);
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
  }

  std::vector<FakeRemoteSession::Received> Data() const
  {
    std::vector<FakeRemoteSession::Received> data;
    for (const FakeRemoteSession::Received& received : session->GetReceived())
      if (received.type == kxhelper::CMD_DATA)
        data.push_back(received);
    return data;
  }

  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;
};

TEST(CarrierLoopback, TwoCarriersExchangeAcknowledgeAndEndCleanlyOverTcp)
{
  TcpCarrierSide outgoing(kxdadivor::Dir_Outgoing);
  TcpCarrierSide incoming(kxdadivor::Dir_Incoming);
  ASSERT_TRUE(ConnectOverLoopback(*outgoing.connection, *incoming.connection));
  outgoing.carrier->StartRead();

  // Small and large commands both ways, each with both handlers.
  constexpr int Count = 40;
  std::vector<Completion> written(2 * Count), acknowledged(2 * Count);
  for (int i = 0; i < Count; ++i)
  {
    const size_t size = i % 8 == 0 ? 32000 : 10 + i;
    const std::vector<unsigned char> payload(size, static_cast<unsigned char>(i));
    outgoing.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()),
                              written[i].Handler(), acknowledged[i].Handler());
    incoming.carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()),
                              written[Count + i].Handler(), acknowledged[Count + i].Handler());
  }
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    for (const Completion& completion : acknowledged)
      if (completion.Count() != 1)
        return false;
    return true;
  }));
  for (const TcpCarrierSide* side : {&outgoing, &incoming})
  {
    const std::vector<FakeRemoteSession::Received> data = side->Data();
    ASSERT_EQ(data.size(), size_t(Count));
    for (int i = 0; i < Count; ++i)
    {
      EXPECT_EQ(data[i].payload.size(), i % 8 == 0 ? 32000u : size_t(10 + i));
      EXPECT_EQ(data[i].payload.front(), static_cast<unsigned char>(i));
    }
  }
  for (int i = 0; i < 2 * Count; ++i)
  {
    EXPECT_EQ(written[i].Count(), 1);
    EXPECT_FALSE(written[i].Error());
    EXPECT_FALSE(acknowledged[i].Error());
  }

  outgoing.carrier->StopCarrier(1);
  for (const TcpCarrierSide* side : {&outgoing, &incoming})
  {
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return side->session->GetEndedCount() == 1; }));
    const FakeRemoteSession::Ended ended = side->session->GetEnded()[0];
    EXPECT_TRUE(ended.endSession);
    EXPECT_TRUE(ended.state->GetShutdownGracefully());
    EXPECT_EQ(ended.state->GetEndSessionReason(), 1u);
    EXPECT_EQ(ended.state->GetRemoteAddress(), boost::asio::ip::make_address("127.0.0.1"));
  }
  // Ending stops the connections: both close once the peer has shut down too.
  EXPECT_TRUE(
      zeliotest::WaitUntil([&] { return outgoing.connection->IsClosing() && incoming.connection->IsClosing(); }));
  for (const TcpCarrierSide* side : {&outgoing, &incoming})
    side->session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>());
}

} // namespace DadiVorTests
