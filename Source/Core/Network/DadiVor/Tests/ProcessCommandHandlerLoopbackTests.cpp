// Two sessions whose handlers are the process command handler, over test carriers on real TCP
// connections on the loopback interface: they identify each other, the incoming side answers
// with CMD_SESSIONID, a bucket is acknowledged across, and the end-of-session handshake runs
// through the handlers' carrier forwarding.
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/ip/address.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace DadiVorTests
{
namespace HandlerLoopbackTests
{

// A session whose received commands go through its own process command handler and whose
// sends go over its carrier.
class HandlerSession : public FakeRemoteSession
{
public:
  HandlerSession(kxdadivor::Direction direction, uint64_t number)
    : FakeRemoteSession(direction, kxdadivor::SessionType_RoutingSession, number)
    , handler(*this)
  {
  }
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler& sent,
               const kxdadivor::SendHandler& acknowledged, kxhelper::CarrierType carrierType) override
  {
    FakeRemoteSession::SendCmd(command, sent, acknowledged, carrierType);
    if (const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock())
      carrier->SendCmd(command, sent, acknowledged);
  }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override
  {
    {
      std::lock_guard<std::mutex> lock(m_TypesMutex);
      m_Types.push_back(command.type);
    }
    kxdadivor::DispatchReceivedCommand(handler, command, carrierType);
  }
  void Attach(const boost::shared_ptr<kxdadivor::Carrier>& carrier)
  {
    m_Carrier = carrier;
    SetCarrier(carrier);
  }
  bool Received(uint16_t type) const
  {
    std::lock_guard<std::mutex> lock(m_TypesMutex);
    return std::find(m_Types.begin(), m_Types.end(), type) != m_Types.end();
  }

  kxdadivor::IProcessCommandHandler handler;

private:
  boost::weak_ptr<kxdadivor::Carrier> m_Carrier;
  mutable std::mutex m_TypesMutex;
  std::vector<uint16_t> m_Types;
};

struct Side
{
  Side(kxdadivor::Direction direction, uint64_t number)
    : session(boost::make_shared<HandlerSession>(direction, number))
    , connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    // Nothing known of the partner yet; V2 headers until the identification says more.
    session->SetClientID(0);
    session->SetSessionID(0, 0);
    session->SetSupportsEndSession(false);
    session->SetFeatureFlags(4);
    carrier = TestStreamCarrier::Create(session, TestStreamCarrier::Options());
    session->Attach(carrier);
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
  }

  void Identify(uint32_t clientID)
  {
    kxdadivor::IdentificationRecord record;
    kxdadivor::FillIdentification(record);
    record[0] = clientID;
    std::vector<unsigned char> bytes;
    kxhelper::ByteWriter writer(bytes);
    for (uint32_t field : record)
      writer.Write(field);
    carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_IDENTIFY, bytes.data(), bytes.size()),
                     kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
  }

  boost::shared_ptr<HandlerSession> session;
  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  boost::shared_ptr<TestStreamCarrier> carrier;
};

kxhelper::CCommand BucketPacket(uint32_t packetId, bool last)
{
  kxhelper::CCommand command(kxhelper::CMD_DATA_BUCKET_STREAM);
  command.AllocateData(64);
  std::fill(command.GetData(), command.GetData() + 64, 0);
  CCmdDataStreamHeaderWriter writer(command);
  writer.SetHeaderLength(kxhelper::CCmdDataStream::GetFixedHeaderSize(kxhelper::CMD_DATA_BUCKET_STREAM));
  writer.SetStreamId(12);
  writer.SetPacketId(packetId);
  writer.SetFlags(last ? 0x10 : 0);
  return command;
}

TEST(ProcessCommandHandlerLoopback, SessionsIdentifyExchangeAndEndOverTcp)
{
  Side outgoing(kxdadivor::Dir_Outgoing, 91);
  Side incoming(kxdadivor::Dir_Incoming, 92);
  ASSERT_TRUE(ConnectOverLoopback(*outgoing.connection, *incoming.connection));
  outgoing.carrier->StartRead();

  // Both identify; the incoming side answers with the session ID it made.
  outgoing.Identify(1111);
  incoming.Identify(2222);
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return outgoing.session->GetSessionID().first != 0 && outgoing.session->GetClientID() == 2222 &&
           incoming.session->GetClientID() == 1111;
  }));
  EXPECT_EQ(outgoing.session->GetSessionID(), std::make_pair(uint32_t(10000001), uint16_t(4711)));
  EXPECT_EQ(incoming.session->GetSessionID(), outgoing.session->GetSessionID());
  for (const Side* side : {&outgoing, &incoming})
  {
    EXPECT_TRUE(side->session->SupportsEndSession());
    EXPECT_EQ(side->session->GetFeatureFlags(), kxdadivor::IProcessCommandHandler::OwnFeatureFlags);
    EXPECT_EQ(side->session->GetIdentification()[4], 41u);
    EXPECT_EQ(side->session->GetIdentification()[2], 400u);
  }
  EXPECT_FALSE(incoming.session->Received(kxhelper::CMD_SESSIONID));

  // A bucket from the outgoing side is acknowledged back across.
  outgoing.carrier->SendCmd(BucketPacket(1, false), kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
  outgoing.carrier->SendCmd(BucketPacket(2, true), kxdadivor::ICarrier::Handler(), kxdadivor::ICarrier::Handler());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return outgoing.session->Received(kxhelper::CMD_DATA_BUCKET_STREAM_ACK); }));

  // The end-of-session handshake reaches each carrier through its handler.
  outgoing.carrier->StopCarrier(1);
  for (const Side* side : {&outgoing, &incoming})
  {
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return side->session->GetEndedCount() == 1; }));
    const FakeRemoteSession::Ended ended = side->session->GetEnded()[0];
    EXPECT_TRUE(ended.endSession);
    EXPECT_TRUE(ended.state->GetShutdownGracefully());
    EXPECT_EQ(ended.state->GetEndSessionReason(), 1u);
  }
  EXPECT_TRUE(incoming.session->Received(kxhelper::CMD_ENDSESSION));
  EXPECT_TRUE(
      zeliotest::WaitUntil([&] { return outgoing.connection->IsClosing() && incoming.connection->IsClosing(); }));
  for (const Side* side : {&outgoing, &incoming})
    side->session->Attach(boost::shared_ptr<kxdadivor::Carrier>());
}

} // namespace HandlerLoopbackTests
} // namespace DadiVorTests
