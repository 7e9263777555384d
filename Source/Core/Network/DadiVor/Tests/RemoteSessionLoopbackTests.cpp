// Two remote sessions whose carriers run over real TCP connections on the loopback interface:
// they identify each other, the incoming side hands out the session ID, commands go both ways
// with their acknowledgements, and the end-of-session exchange ends both sessions.
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionInfo.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/LoopbackTestSupport.h"
#include "Core/Network/DadiVor/Tests/RemoteSessionTestSupport.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/ip/address.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace DadiVorTests
{

using kxhelper::CarrierType;
namespace SessionLE = kxhelper::LittleEndian;

namespace
{

// The little of a process command handler that two linked sessions need: the identification
// with the session-ID answer of the incoming side, the carriers' own commands, and the data.
class LoopbackCommandHandler : public RecordingCommandHandler
{
public:
  using RecordingCommandHandler::RecordingCommandHandler;

  void ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                             const boost::shared_ptr<kxhelper::CRCmdAck>&) override
  {
    const boost::shared_ptr<kxdadivor::Carrier> carrier =
        boost::dynamic_pointer_cast<kxdadivor::Carrier>(m_Session.GetCarrier(carrierType));
    const unsigned char* data = command.GetData();
    switch (command.type)
    {
    case kxhelper::CMD_IDENTIFY:
      if (data && command.length >= 32)
        Identify(data, carrierType);
      break;
    case kxhelper::CMD_SESSIONID:
      if (data && command.length >= 8)
      {
        m_Session.SetSupportsEndSession(true);
        m_Session.SetSessionID(SessionLE::ReadU32(data + 4), SessionLE::ReadU16(data + 2));
        Record("sessionid");
      }
      break;
    case kxhelper::CMD_ENDSESSION:
      if (carrier)
        carrier->CmdEndSession(command);
      break;
    case kxhelper::CMD_DISCONNECT:
      if (carrier)
        carrier->ReceiveCmdDisconnect(command);
      break;
    case kxhelper::CMD_KEEPALIVEBEEP:
      if (carrier)
        carrier->ReceiveKeepAliveBeep();
      break;
    default:
      break;
    }
  }

  // CMD_DATA (90) and the other types above 89 arrive here.
  void ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType) override
  {
    const unsigned char* data = command.GetData();
    Record("data:" + std::to_string(data && command.length ? data[0] : 0) + ":" + std::to_string(command.length));
  }

private:
  void Identify(const unsigned char* data, kxhelper::CarrierType carrierType)
  {
    kxdadivor::IRemoteSession::Identification record{};
    for (size_t i = 0; i < record.size(); ++i)
      record[i] = SessionLE::ReadU32(data + 4 * i);
    if (record[0] != 0)
      m_Session.setClientID(record[0]);
    m_Session.SetIdentification(record);
    m_Session.SetFeatureFlags(record[5]);
    Record("identify:" + std::to_string(record[0]));
    if (m_Session.GetDirection() != kxdadivor::Dir_Incoming)
      return;
    m_Session.SetSupportsEndSession(true);
    const std::pair<uint32_t, uint16_t> id = m_Session.GetOrCreateSessionID();
    unsigned char answer[8];
    SessionLE::WriteU16(answer, 8);
    SessionLE::WriteU16(answer + 2, id.second);
    SessionLE::WriteU32(answer + 4, id.first);
    m_Session.SendCmd(kxhelper::CCommand(kxhelper::CMD_SESSIONID, answer, sizeof(answer)), kxdadivor::SendHandler(),
                      kxdadivor::SendHandler(), carrierType);
  }
};

// One end: a remote session created over a TCP connection, its carrier a test stream carrier.
struct LoopbackSide
{
  explicit LoopbackSide(kxdadivor::Direction direction)
    : connection(boost::make_shared<kxdadivor::CTcpConnection>(
          kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp)))
  {
    kxdadivor::IRemoteSession::InternalStateFactory factory;
    factory.CreateCommandHandler = [this](kxdadivor::IRemoteSession& owner) {
      auto made = std::make_unique<LoopbackCommandHandler>(owner);
      handler = made.get();
      return std::unique_ptr<kxdadivor::IProcessCommandHandler>(std::move(made));
    };
    factory.CreateCarrierProducers = [](kxdadivor::IRemoteSession&) {
      return std::unique_ptr<kxdadivor::CarrierProducerContainer>(std::make_unique<FakeCarrierProducerContainer>());
    };
    kxdadivor::RemoteSessionCarrierFactory carriers;
    carriers.CreateCarrierContainer = [](kxdadivor::IRemoteSession& owner) {
      return std::unique_ptr<kxdadivor::ICarrierContainer>(std::make_unique<FakeCarrierContainer>(owner));
    };
    carriers.CreateCarrier = [this](const boost::shared_ptr<kxdadivor::IConnection>& made,
                                    const boost::shared_ptr<kxdadivor::IRemoteSession>& owner, uint32_t readSize,
                                    CarrierType) {
      carrier = TestStreamCarrier::Create(owner, TestStreamCarrier::Options());
      made->setRemoteSession(carrier);
      carrier->AddConnection(made, readSize);
      return boost::shared_ptr<kxdadivor::Carrier>(carrier);
    };
    session = direction == kxdadivor::Dir_Outgoing
                  ? kxdadivor::RemoteSession::CreateRemoteSession(connection, kxdadivor::SessionType_RoutingSession,
                                                                  factory, carriers)
                  : kxdadivor::RemoteSession::CreateRemoteSession(connection, factory, carriers);
  }

  void SendIdentification(uint32_t clientID)
  {
    unsigned char record[32] = {};
    const uint32_t fields[8] = {clientID, 0, 400, 2, 41, 0x4 | 0x10, 0, 0};
    for (size_t i = 0; i < 8; ++i)
      SessionLE::WriteU32(record + 4 * i, fields[i]);
    session->SendCmd(kxhelper::CCommand(kxhelper::CMD_IDENTIFY, record, sizeof(record)), kxdadivor::SendHandler(),
                     kxdadivor::SendHandler(), CarrierType::BestCarrier);
  }

  std::vector<std::string> Data() const
  {
    std::vector<std::string> data;
    for (const std::string& call : handler->Calls())
      if (call.compare(0, 5, "data:") == 0)
        data.push_back(call);
    return data;
  }

  size_t Ended() const
  {
    size_t count = 0;
    for (const std::string& call : handler->Calls())
      count += call.compare(0, 6, "ended:") == 0 ? 1 : 0;
    return count;
  }

  bool Saw(const std::string& call) const
  {
    const std::vector<std::string> calls = handler->Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  boost::shared_ptr<kxdadivor::CTcpConnection> connection;
  LoopbackCommandHandler* handler = nullptr;
  boost::shared_ptr<TestStreamCarrier> carrier;
  boost::shared_ptr<kxdadivor::IRemoteSession> session;
};

} // namespace

TEST(RemoteSessionLoopback, TwoSessionsIdentifyExchangeAndEndOverTcp)
{
  LoopbackSide outgoing(kxdadivor::Dir_Outgoing);
  LoopbackSide incoming(kxdadivor::Dir_Incoming);
  ASSERT_TRUE(ConnectOverLoopback(*outgoing.connection, *incoming.connection));
  outgoing.carrier->StartRead();

  // Each side identifies itself; the incoming side answers with the session ID.
  outgoing.SendIdentification(1001);
  incoming.SendIdentification(2002);
  // The session ID may overtake the incoming side's own identification.
  ASSERT_TRUE(zeliotest::WaitUntil(
      [&] { return outgoing.Saw("sessionid") && outgoing.Saw("identify:2002") && incoming.Saw("identify:1001"); }));
  EXPECT_EQ(outgoing.session->GetClientID(), 2002u);
  EXPECT_EQ(incoming.session->GetClientID(), 1001u);
  EXPECT_TRUE(incoming.session->SupportsRouterCommands());
  EXPECT_EQ(outgoing.session->GetPartnerGatewayLevel(), 400u);
  const std::pair<uint32_t, uint16_t> id = incoming.session->GetSessionID();
  EXPECT_NE(id.first, 0u);
  EXPECT_EQ(outgoing.session->GetSessionID(), id);
  EXPECT_EQ(kxdadivor::RemoteSessionManager::FindRemoteSessionBySessionID(id.first, id.second), incoming.session);
  EXPECT_TRUE(outgoing.session->SupportsEndSession());
  EXPECT_TRUE(incoming.session->SupportsEndSession());

  // Commands both ways, small and large, each written and acknowledged once.
  constexpr int Count = 24;
  std::vector<Completion> written(2 * Count), acknowledged(2 * Count);
  for (int i = 0; i < Count; ++i)
  {
    const std::vector<unsigned char> payload(i % 6 == 0 ? 30000 : 10 + i, static_cast<unsigned char>(i));
    outgoing.session->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()),
                              written[i].Handler(), acknowledged[i].Handler(), CarrierType::BestCarrier);
    incoming.session->PostCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()),
                              written[Count + i].Handler(), acknowledged[Count + i].Handler(),
                              CarrierType::PrimaryCarrier);
  }
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    for (const Completion& completion : acknowledged)
      if (completion.Count() != 1)
        return false;
    return true;
  }));
  for (int i = 0; i < 2 * Count; ++i)
  {
    EXPECT_EQ(written[i].Count(), 1);
    EXPECT_FALSE(written[i].Error());
    EXPECT_FALSE(acknowledged[i].Error());
  }
  for (const LoopbackSide* side : {&outgoing, &incoming})
  {
    const std::vector<std::string> data = side->Data();
    ASSERT_EQ(data.size(), size_t(Count));
    for (int i = 0; i < Count; ++i)
      EXPECT_EQ(data[i], "data:" + std::to_string(i) + ":" + std::to_string(i % 6 == 0 ? 30000 : 10 + i));
  }

  // What the sessions report of their carriers and connections.
  for (const LoopbackSide* side : {&outgoing, &incoming})
  {
    kxdadivor::RemoteSessionInfo info;
    side->session->GetSessionInfo(info);
    EXPECT_EQ(info.remoteSessionNumber, side->session->GetRemoteSessionNumber());
    EXPECT_EQ(info.routerAddress, "127.0.0.1");
    EXPECT_EQ(info.connectionKind, 1u);
    EXPECT_EQ(info.partnerFeatureFlags, 0x14u);
    EXPECT_GT(info.bytesSent, 30000u * 4);
    EXPECT_GT(info.bytesReceived, 30000u * 4);
    EXPECT_EQ(info.routerConnections.size(), 1u);
    EXPECT_EQ(side->session->GetConnectionType(), L"Tcp");
    EXPECT_EQ(side->session->GetConnectionCount(), 1u);
    EXPECT_EQ(side->session->GetPrimaryIpVersion(), 1u);
    EXPECT_EQ(side->session->GetCarrierConnectionType(), 1u);
  }

  // The outgoing side ends the session; the end-of-session exchange ends both.
  outgoing.session->DisconnectAndEndSession(1);
  for (const LoopbackSide* side : {&outgoing, &incoming})
  {
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return side->Ended() == 1; }));
    const std::vector<std::string> calls = side->handler->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cancel"), 1);
    EXPECT_EQ(side->session->GetCarrier(CarrierType::Router), nullptr);
    // What the ended carrier left: a graceful end with reason 1 from the partner's address.
    EXPECT_EQ(side->session->GetDeactivationValue(CarrierType::Router), 1u);
    EXPECT_TRUE(side->session->IsRouterCarrierFinishing());
    EXPECT_TRUE(side->session->IsDeactivationComplete());
    EXPECT_EQ(side->session->GetRemoteAddress(CarrierType::Router), boost::asio::ip::make_address("127.0.0.1"));
  }
  // The session leaves the register just after its handler hears of the end, on its own strand.
  EXPECT_TRUE(zeliotest::WaitUntil(
      [&] { return kxdadivor::RemoteSessionManager::FindRemoteSessionBySessionID(id.first, id.second) == nullptr; }));
  EXPECT_TRUE(
      zeliotest::WaitUntil([&] { return outgoing.connection->IsClosing() && incoming.connection->IsClosing(); }));
}

} // namespace DadiVorTests
