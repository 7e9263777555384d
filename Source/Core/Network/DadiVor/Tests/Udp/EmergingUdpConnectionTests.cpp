// The emerging UDP connection over a real loopback socket: datagrams to explicit endpoints, the
// receive loop with its senders, the hand-over to the connection's read path, the error and close
// paths, its lifetime under an outstanding receive, and the small operations of the set-up; with
// the creator backend that ends the set-up.
#include "Core/Network/DadiVor/Udp/Emerging/EmergingUdpConnection.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Connection/CUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Connection/UdpFirewallConsideration.h"
#include "Core/Network/DadiVor/Udp/Creator/UdpConnectionCreatorBackend.h"
#include "Core/Network/DadiVor/Udp/Socket/NativeUdpSocket.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace EmergingUdpConnectionTests
{

using boost::asio::ip::udp;
using kxdadivor::ConnectResult;
using kxdadivor::EmergingUdpConnection;

// Counts the receive buffers handed out: one per armed receive.
class CountingFactory : public kxdadivortest::FakeUdpCmdBufferFactory
{
public:
  boost::shared_ptr<kxdadivor::IUdpCmdBuffer> MakeReceiveBuffer() override
  {
    ++receiveBuffers;
    return FakeUdpCmdBufferFactory::MakeReceiveBuffer();
  }
  std::atomic<int> receiveBuffers{0};
};

class HookedConnection : public EmergingUdpConnection
{
public:
  using EmergingUdpConnection::EmergingUdpConnection;
  std::atomic<int> handled{0};
  std::atomic<int> selected{0};

protected:
  void OnDatagramHandled(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>&) override { ++handled; }
  void OnTransmissionControlSelected() override { ++selected; }
};

// The first byte of a command's payload.
struct Received
{
  uint16_t type;
  unsigned char tag;
  udp::endpoint sender;
};

struct Fixture
{
  Fixture()
  {
    connection->strand = boost::make_shared<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService());
    connection->socket = std::make_unique<kxdadivor::NativeUdpSocket>(kxhelper::IPProtocolIPv4);
    connection->factory = factory;
    emerging = boost::make_shared<HookedConnection>(connection, session);
    peer.open(udp::v4());
    peer.bind(udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  }
  ~Fixture()
  {
    OnStrand([this] { connection->socket->Shutdown(0); });
    boost::weak_ptr<EmergingUdpConnection> weak = emerging;
    emerging.reset();
    zeliotest::WaitUntil([&] { return weak.expired(); });
  }

  // Runs the work on the connection's strand and waits for it, as the set-up machines do.
  void OnStrand(const std::function<void()>& work)
  {
    std::promise<void> done;
    connection->strand->Post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }
  void StartReceiving()
  {
    OnStrand([this] {
      emerging->StartReceiving(
          [this](const kxhelper::CCommand& command, const udp::endpoint& sender) {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back({command.type, command.length ? command.GetData()[0] : uint8_t(0), sender});
          },
          [this](const boost::system::error_code& error) {
            std::lock_guard<std::mutex> lock(mutex);
            errors.push_back(error);
          });
    });
  }
  udp::endpoint Local()
  {
    boost::system::error_code error;
    return udp::endpoint(boost::asio::ip::address_v4::loopback(), connection->socket->LocalEndpoint(error).port());
  }
  // A numbered datagram as the peer sends it: 11 header bytes, then the framed command.
  void SendDatagram(uint16_t type, unsigned char tag)
  {
    std::vector<unsigned char> datagram(11, 0);
    const std::vector<unsigned char> framed = DadiVorTests::FrameV1(type, {tag, 2, 3});
    datagram.insert(datagram.end(), framed.begin(), framed.end());
    peer.send_to(boost::asio::buffer(datagram), Local());
  }
  void SendRaw(const std::vector<unsigned char>& bytes) { peer.send_to(boost::asio::buffer(bytes), Local()); }
  std::vector<Received> Received_() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
  }
  size_t ErrorCount() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return errors.size();
  }

  boost::asio::io_context peerIo;
  udp::socket peer{peerIo};
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session = boost::make_shared<DadiVorTests::FakeRemoteSession>(
      kxdadivor::Dir_Outgoing, kxdadivor::SessionType_RoutingSession, 31);
  boost::shared_ptr<CountingFactory> factory = boost::make_shared<CountingFactory>();
  boost::shared_ptr<kxdadivortest::FakeUdpConnection> connection =
      boost::make_shared<kxdadivortest::FakeUdpConnection>();
  boost::shared_ptr<HookedConnection> emerging;
  mutable std::mutex mutex;
  std::vector<Received> received;
  std::vector<boost::system::error_code> errors;
};

TEST(EmergingUdpConnection, ReceivesCommandsWithTheirSendersAndDropsWhatDoesNotParse)
{
  Fixture test;
  test.StartReceiving();
  test.SendDatagram(kxhelper::CMD_UDPFLOWCONTROL, 1);
  test.SendRaw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x55, 0x66, 0x77, 0x88, 0x99});
  test.SendRaw({1, 2, 3});
  test.SendDatagram(kxhelper::CMD_REQUEST_UDP_TO_ROUTER, 2);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Received_().size() == 2; }));
  const std::vector<Received> received = test.Received_();
  EXPECT_EQ(received[0].type, kxhelper::CMD_UDPFLOWCONTROL);
  EXPECT_EQ(received[0].tag, 1);
  EXPECT_EQ(received[1].type, kxhelper::CMD_REQUEST_UDP_TO_ROUTER);
  EXPECT_EQ(received[1].sender, test.peer.local_endpoint());
  EXPECT_EQ(test.emerging->handled, 2);
  EXPECT_EQ(test.ErrorCount(), 0u);
}

TEST(EmergingUdpConnection, SendsOneDatagramToTheGivenEndpoint)
{
  Fixture test;
  const std::vector<unsigned char> payload = {9, 8, 7};
  test.emerging->SendTo(kxhelper::CCommand(kxhelper::CMD_UDPFLOWCONTROL, payload.data(), payload.size()),
                        test.peer.local_endpoint(), 3);
  std::vector<unsigned char> datagram(100);
  udp::endpoint sender;
  datagram.resize(test.peer.receive_from(boost::asio::buffer(datagram), sender));
  EXPECT_EQ(sender.port(), test.Local().port());
  const std::vector<unsigned char> framed = DadiVorTests::FrameV1(kxhelper::CMD_UDPFLOWCONTROL, payload);
  ASSERT_EQ(datagram.size(), 11 + framed.size());
  EXPECT_EQ(std::vector<unsigned char>(datagram.begin() + 11, datagram.end()), framed);
}

TEST(EmergingUdpConnection, AfterTheSetUpDatagramsAreDroppedOrGoToTheConnection)
{
  {
    SCOPED_TRACE("failed: received, dropped, and receiving goes on");
    Fixture test;
    test.StartReceiving();
    test.OnStrand([&] { test.emerging->Complete(ConnectResult::Failed); });
    const int armed = test.factory->receiveBuffers;
    test.SendDatagram(kxhelper::CMD_UDPFLOWCONTROL, 1);
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.factory->receiveBuffers == armed + 1; }));
    EXPECT_TRUE(test.Received_().empty());
    EXPECT_TRUE(test.connection->Reads().empty());
  }
  {
    SCOPED_TRACE("connected: to the connection once a carrier took it");
    zeliotest::LogCapture logs(100);
    Fixture test;
    test.StartReceiving();
    test.OnStrand([&] { test.emerging->Complete(ConnectResult::Connected); });
    EXPECT_TRUE(test.emerging->IsDelegating());
    test.SendDatagram(kxhelper::CMD_UDPFLOWCONTROL, 1);
    ASSERT_TRUE(zeliotest::WaitUntil([&] {
      return logs.Contains(L"EmergingUdpConnection[31]::DelegateReceivedDatagram(): Discarding packet over protocol "
                           L"v4 size:19");
    }));
    EXPECT_TRUE(test.connection->Reads().empty());
    // The connection's own read path re-arms from here on; this wrapper hands over what it holds.
    test.OnStrand([&] {
      test.connection->carrier = boost::make_shared<DadiVorTests::FakeCarrier>(test.session, 3);
      test.emerging->AsyncReceiveHandler({}, 19, test.factory->MakeReceiveBuffer(), test.peer.local_endpoint());
    });
    const auto reads = test.connection->Reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].bytes, 19u);
    EXPECT_FALSE(reads[0].error);
    EXPECT_TRUE(test.Received_().empty());
  }
}

TEST(EmergingUdpConnection, AnErrorOnAnOpenSocketIsLoggedAndAClosedSocketEndsTheLoopWithOneReport)
{
  zeliotest::LogCapture logs(300);
  Fixture test;
  test.StartReceiving();
  const int armed = test.factory->receiveBuffers;
  test.OnStrand([&] {
    test.emerging->AsyncReceiveHandler(boost::asio::error::connection_refused, 0, test.factory->MakeReceiveBuffer(),
                                       udp::endpoint());
  });
  EXPECT_TRUE(logs.ContainsSubstring(L"EmergingUdpConnection[31]::AsyncReceiveHandler receive failed e=" +
                                     std::to_wstring(int(boost::asio::error::connection_refused))));
  EXPECT_EQ(test.ErrorCount(), 0u);
  EXPECT_EQ(test.factory->receiveBuffers, armed + 2);

  // Closing the socket aborts the pending receives; each re-arms once on the closed socket, which
  // fails at once and reports.
  test.OnStrand([&] { test.connection->socket->Shutdown(0); });
  // Both aborted receives complete on their own, re-arm and report; the second may come later.
  ASSERT_TRUE(
      zeliotest::WaitUntil([&] { return test.ErrorCount() == 2 && test.factory->receiveBuffers == armed + 4; }));
  const int afterClose = test.factory->receiveBuffers;
  test.OnStrand([] {});
  EXPECT_EQ(test.factory->receiveBuffers, afterClose);
  test.OnStrand([&] {
    test.emerging->AsyncReceiveHandler(boost::asio::error::bad_descriptor, 0, test.factory->MakeReceiveBuffer(),
                                       udp::endpoint());
  });
  // Without callbacks (the set-up ended) a closed socket reports nothing.
  const size_t errors = test.ErrorCount();
  test.OnStrand([&] {
    test.emerging->Complete(ConnectResult::Failed);
    test.emerging->AsyncReceiveHandler(boost::asio::error::bad_descriptor, 0, test.factory->MakeReceiveBuffer(),
                                       udp::endpoint());
  });
  EXPECT_EQ(test.ErrorCount(), errors);
}

TEST(EmergingUdpConnection, AnOutstandingReceiveKeepsTheWrapperAlive)
{
  Fixture test;
  test.StartReceiving();
  const boost::weak_ptr<EmergingUdpConnection> weak = test.emerging;
  test.emerging.reset();
  EXPECT_FALSE(weak.expired());
  test.SendDatagram(kxhelper::CMD_UDPFLOWCONTROL, 5);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return test.Received_().size() == 1; }));
  EXPECT_FALSE(weak.expired());
  test.OnStrand([&] { test.connection->socket->Shutdown(0); });
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return weak.expired(); }));
  EXPECT_EQ(test.ErrorCount(), 1u);

  // Receiving needs the wrapper held by a shared pointer.
  Fixture unshared;
  EmergingUdpConnection plain(unshared.connection, unshared.session);
  EXPECT_THROW(plain.StartReceiving({}, {}), boost::bad_weak_ptr);
}

TEST(EmergingUdpConnection, SetUpOperationsReachTheConnectionAndTheSession)
{
  Fixture test;
  // A fresh firewall consideration replaced the connection's own.
  const auto before = boost::make_shared<kxdadivor::UdpFirewallConsideration>();
  test.connection->firewall = before;
  auto second = boost::make_shared<HookedConnection>(test.connection, test.session);
  EXPECT_NE(test.connection->firewall, before);
  EXPECT_TRUE(test.connection->firewall);

  struct Started : kxdadivor::UdpFirewallConsideration
  {
    void Start() override { ++starts; }
    std::atomic<int> starts{0};
  };
  const auto started = boost::make_shared<Started>();
  test.emerging->SetFirewallConsideration(started);
  test.emerging->StartFirewallConsideration();
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return started->starts == 1; }));

  // Payload sizes are clamped and only ever raised.
  struct SizeCase
  {
    uint16_t current;
    uint32_t asked;
    uint16_t result;
  };
  for (const SizeCase& c : {SizeCase{0, 100, 448}, SizeCase{0, 2000, 1008}, SizeCase{1008, 500, 1008},
                            SizeCase{600, 500, 600}, SizeCase{448, 700, 700}})
  {
    test.connection->maxDatagramSize = c.current;
    test.emerging->SetMaxPayloadSize(c.asked);
    EXPECT_EQ(test.emerging->GetMaxPayloadSize(), c.result) << c.current << " " << c.asked;
  }

  // The peer's bit 9 says it is no legacy peer; the connection's heartbeat follows.
  test.emerging->SetPeerNotLegacyFromFlags(0x200 | 0x400);
  test.emerging->SetPeerFlag10FromFlags(0x400);
  EXPECT_TRUE(test.emerging->GetPeerFlag10());
  EXPECT_EQ(test.emerging->TakeConnection(), test.connection);
  EXPECT_FALSE(test.connection->heartbeatDisabled);
  test.emerging->SetPeerNotLegacyFromFlags(0x400);
  EXPECT_TRUE(test.emerging->MarkLegacyPeer());
  EXPECT_TRUE(test.connection->heartbeatDisabled);

  test.connection->ownTag = 4469;
  EXPECT_EQ(test.emerging->GetOwnTag(), 4469);
  test.emerging->SetPeerTag(77);
  EXPECT_EQ(test.connection->peerTag, 77);
  test.emerging->SetPunchState(3);
  test.emerging->SetPunchValue(99);
  EXPECT_EQ(test.emerging->GetPunchState(), 3);
  EXPECT_EQ(test.emerging->GetPunchValue(), 99u);
  EXPECT_EQ(test.emerging->GetIPProtocol(), kxhelper::IPProtocolIPv4);
  EXPECT_EQ(test.emerging->GetSessionId(), 31u);
  boost::system::error_code error;
  EXPECT_EQ(test.emerging->GetLocalEndpoint(error).port(), test.Local().port());
  EXPECT_FALSE(error);

  test.emerging->SendViaSession(kxhelper::CCommand(kxhelper::CMD_REQUEST_UDP_TO_ROUTER));
  ASSERT_EQ(test.session->sentCommands.size(), 1u);
  EXPECT_EQ(test.session->sentCommands[0].type, kxhelper::CMD_REQUEST_UDP_TO_ROUTER);
}

TEST(EmergingUdpConnection, RemoteEndpointsAndTheTransmissionControlChoice)
{
  Fixture test;
  struct EndpointCase
  {
    const char* sessionAddress;
    udp::endpoint given;
    udp::endpoint result;
  };
  const auto v4 = [](const char* address, unsigned short port) {
    return udp::endpoint(boost::asio::ip::make_address(address), port);
  };
  for (const EndpointCase& c : {EndpointCase{"10.0.0.1", v4("192.168.1.5", 4000), v4("10.0.0.1", 4000)},
                                EndpointCase{"10.0.0.1", v4("10.0.0.1", 4001), v4("10.0.0.1", 4001)},
                                EndpointCase{"0.0.0.0", v4("192.168.1.6", 4003), v4("192.168.1.6", 4003)},
                                EndpointCase{"::1", v4("192.168.1.5", 4002), v4("192.168.1.5", 4002)}})
  {
    test.session->m_RouterAddress = boost::asio::ip::make_address(c.sessionAddress);
    test.emerging->SetRemoteEndpointFromSession(c.given);
    EXPECT_EQ(test.emerging->GetRemoteEndpoint(), c.result) << c.sessionAddress;
  }
  test.emerging->ApplyRemoteEndpoint();
  EXPECT_EQ(test.connection->remoteAddress, boost::asio::ip::make_address("192.168.1.5"));
  EXPECT_EQ(test.connection->remotePort, 4002);

  struct ControlCase
  {
    bool settingV2;
    uint32_t peerFlags;
    bool peerV2;
    std::vector<int32_t> versions;
  };
  for (const ControlCase& c :
       {ControlCase{true, 0, true, {1}}, ControlCase{true, 0x800, false, {0}}, ControlCase{false, 0x800, true, {0}},
        ControlCase{false, 0, true, {}}, ControlCase{true, 0, false, {}}})
  {
    const boost::shared_ptr<kxdadivor::AsioSettings> settings(new kxdadivor::AsioSettings(L"machine"));
    settings->SetBool(L"UseUDPFlowControlv2", c.settingV2);
    kxdadivor::SetAsioSettings(settings);
    test.connection->usedVersions.clear();
    const int selected = test.emerging->selected;
    test.emerging->SelectTransmissionControl(c.peerFlags, c.peerV2);
    EXPECT_EQ(test.connection->usedVersions, c.versions) << c.settingV2 << " " << c.peerFlags << " " << c.peerV2;
    EXPECT_EQ(test.emerging->selected, selected + 1);
    kxdadivor::SetAsioSettings({});
  }
  EXPECT_TRUE(EmergingUdpConnection::IsFlowControlv2Enabled());
}

TEST(EmergingUdpConnection, CloseIfNotAdoptedSparesAnAdoptedConnection)
{
  Fixture test;
  test.emerging->CloseIfNotAdopted();
  test.OnStrand([] {});
  EXPECT_EQ(test.connection->Closes(), std::vector<bool>{false});
  test.connection->carrier = boost::make_shared<DadiVorTests::FakeCarrier>(test.session, 3);
  test.emerging->CloseIfNotAdopted();
  test.OnStrand([] {});
  EXPECT_EQ(test.connection->Closes().size(), 1u);
}

// Over a real connection with the PLC factory, commands of types 57 and 117 leave in the protected
// layout: a 20-byte header whose wrapper (type 112) counts the command and the 4-byte global id;
// other commands keep the 11-byte header.
TEST(EmergingUdpConnection, SendToWrapsProtectedCommandTypesOfThePlcFactory)
{
  struct Case
  {
    uint16_t type;
    size_t header;
  };
  const Case cases[] = {{kxhelper::CMD_MEETING_CONTROL, 20},
                        {kxhelper::CMD_DATA_BUCKET_STREAM_ACK, 20},
                        {kxhelper::CMD_UDPFLOWCONTROL, 11}};
  const auto connection = kxdadivor::CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4);
  const auto session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
  const auto emerging = boost::make_shared<EmergingUdpConnection>(connection, session);
  boost::asio::io_context io;
  udp::socket peer(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  const std::vector<unsigned char> payload(35, 0x5A);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    emerging->SendTo(kxhelper::CCommand(c.type, payload.data(), payload.size()), peer.local_endpoint(), 0);
    std::vector<unsigned char> datagram(2000);
    udp::endpoint sender;
    datagram.resize(peer.receive_from(boost::asio::buffer(datagram), sender));
    const std::vector<unsigned char> framed = DadiVorTests::FrameV1(c.type, payload);
    ASSERT_EQ(datagram.size(), c.header + framed.size());
    EXPECT_EQ(std::vector<unsigned char>(datagram.begin() + c.header, datagram.end()), framed);
    if (c.header == 20)
    {
      EXPECT_EQ(datagram[13], 112);
      EXPECT_EQ(datagram[14] | datagram[15] << 8, framed.size() + 4);
    }
  }
  connection->Close(false);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
}

TEST(UdpConnectionCreatorBackend, FinishConnectionEndsTheSetUpAndReportsTheConnection)
{
  Fixture test;
  test.connection->GetSocket().RemoteEndpoint() = udp::endpoint(boost::asio::ip::make_address("10.1.2.3"), 5938);
  struct Report
  {
    ConnectResult result;
    bool flag;
    boost::shared_ptr<kxdadivor::IUdpConnection> connection;
  };
  std::vector<Report> reports;
  kxdadivor::UdpConnectionCreatorBackend backend(
      test.emerging, true,
      [&reports](ConnectResult result, bool flag, const boost::shared_ptr<kxdadivor::IUdpConnection>& connection) {
        reports.push_back({result, flag, connection});
      });
  EXPECT_TRUE(backend.GetRoleFlag());
  EXPECT_FALSE(backend.IsPrepareSwitchReceived());
  backend.SetPrepareSwitchReceived(true);
  backend.AdoptRemoteEndpoint();
  EXPECT_EQ(test.connection->remoteAddress, boost::asio::ip::make_address("10.1.2.3"));
  EXPECT_EQ(test.connection->remotePort, 5938);
  test.emerging->SetPeerNotLegacy(true);
  backend.FinishConnection(ConnectResult::Connected, backend.IsPrepareSwitchReceived());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].result, ConnectResult::Connected);
  EXPECT_TRUE(reports[0].flag);
  EXPECT_EQ(reports[0].connection, test.connection);
  EXPECT_TRUE(test.emerging->IsDelegating());
  EXPECT_FALSE(test.connection->heartbeatDisabled);

  // Without a result callable the set-up still ends and the legacy flag is still set.
  Fixture other;
  kxdadivor::UdpConnectionCreatorBackend silent(other.emerging, false, {});
  silent.FinishConnection(ConnectResult::Failed, false);
  EXPECT_FALSE(other.emerging->IsDelegating());
  EXPECT_TRUE(other.connection->heartbeatDisabled);
}

} // namespace EmergingUdpConnectionTests
