// Two UDP connections over real sockets on loopback: the datagram layouts on the wire, 10,000
// numbered commands through the lossy relay of the transport tests (this kernel has no netem),
// and the heartbeat declaring a silent peer lost.

#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tests/CarrierTestSupport.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/LossyLink.h"
#include "Core/Network/DadiVor/Tests/UdpConnectionTestSupport.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <iostream>
#include <thread>

namespace CUdpConnectionLinkTests
{

using namespace kxdadivor;
using kxdadivortest::BodyCarrier;
using Bytes = std::vector<unsigned char>;
using zeliotest::WaitUntil;

unsigned short LocalPort(CUdpConnection& connection)
{
  boost::system::error_code error;
  return connection.GetSocket().LocalEndpoint(error).port();
}

// A connection whose datagrams go to the port, with a carrier that takes what it delivers.
struct End
{
  End(bool plc, const CUdpConnection::Environment& environment = {}, std::function<void(const Bytes&)> onBody = {})
  {
    connection = plc ? CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4, environment)
                     : CUdpConnection::LegacyFactory(kxhelper::IPProtocolIPv4, environment);
    session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
    carrier = boost::make_shared<BodyCarrier>(session, std::move(onBody));
    connection->setRemoteSession(carrier);
  }
  ~End()
  {
    connection->Close(false);
    WaitUntil([this] { return connection->IsClosing() && !connection->GetParentCarrier(); });
  }
  void Start(unsigned short remotePort, uint16_t peerTag)
  {
    connection->GetSocket().RemoteEndpoint() = {boost::asio::ip::address_v4::loopback(), remotePort};
    connection->SetPeerTag(peerTag);
    connection->StartTransmissionControl();
    connection->StartRead();
  }
  void Send(const kxhelper::CCommand& command, SendCallback callback = {})
  {
    connection->SendData(connection->GetBufferFactory()->MakeBuffer(command),
                         callback ? SendCallbacks{callback} : SendCallbacks{});
  }

  boost::shared_ptr<CUdpConnection> connection;
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> session;
  boost::shared_ptr<BodyCarrier> carrier;
};

// A relay on its own I/O service and thread; the connections run on the process-wide one.
struct RelayThread
{
  explicit RelayThread(kxdadivortest::LossyRelay::Shape shape)
    : relay(io, shape)
  {
  }
  void Start(unsigned short portOfA, unsigned short portOfB)
  {
    relay.Start(portOfA, portOfB);
    thread = std::thread([this] { io.run(); });
  }
  // Read on the relay's own thread.
  uint64_t Dropped()
  {
    std::promise<uint64_t> count;
    boost::asio::post(io, [&] { count.set_value(relay.dropped); });
    return count.get_future().get();
  }
  ~RelayThread()
  {
    boost::asio::post(io, [this] { relay.Stop(); });
    work.reset();
    if (thread.joinable())
      thread.join();
  }

  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
  kxdadivortest::LossyRelay relay;
  std::thread thread;
};

class CUdpConnectionLink : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Settings = boost::make_shared<AsioSettings>(L"machine");
    SetAsioSettings(m_Settings);
  }
  void TearDown() override { SetAsioSettings({}); }

  boost::shared_ptr<AsioSettings> m_Settings;
};

TEST_F(CUdpConnectionLink, LayoutsCrossTheWireWithTheirTags)
{
  const Bytes payload{1, 2, 3, 4, 5};
  for (const bool plc : {false, true})
  {
    End a(plc), b(plc);
    a.Start(LocalPort(*b.connection), b.connection->GetOwnTag());
    b.Start(LocalPort(*a.connection), a.connection->GetOwnTag());
    a.Send(kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size()));
    a.Send(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL, payload.data(), payload.size()));
    ASSERT_TRUE(WaitUntil([&] { return b.carrier->Bodies().size() == 2; })) << plc;
    const std::vector<Bytes> bodies = b.carrier->Bodies();
    EXPECT_EQ(bodies[0], (Bytes{0x17, 0x24, kxhelper::CMD_DATA_STREAM, 5, 0, 1, 2, 3, 4, 5}));
    if (plc)
    {
      // Type 57 travels protected: a type-112 command around the protected number and the
      // command.
      ASSERT_EQ(bodies[1].size(), 5u + 4u + 10u);
      EXPECT_EQ(bodies[1][2], kxhelper::CMD_UDP_PROTECTEDCCOMMAND);
      EXPECT_EQ(kxhelper::LittleEndian::Read<uint16_t>(bodies[1].data() + 3), 14);
      EXPECT_EQ(bodies[1][11], kxhelper::CMD_MEETING_CONTROL);
    }
    else
    {
      ASSERT_EQ(bodies[1].size(), 10u);
      EXPECT_EQ(bodies[1][2], kxhelper::CMD_MEETING_CONTROL);
    }
  }
}

// Under loss control the receive cache unwraps protected commands: the carrier gets types 57 and
// 117 as they were sent, in their order, not the type-112 wrapper.
TEST_F(CUdpConnectionLink, LossControlDeliversProtectedCommandsUnwrapped)
{
  const Bytes payload{1, 2, 3, 4, 5};
  for (const int32_t version : {0, 1})
  {
    SCOPED_TRACE(version);
    End a(true), b(true);
    a.connection->UsePacketLossControl(version);
    b.connection->UsePacketLossControl(version);
    a.Start(LocalPort(*b.connection), b.connection->GetOwnTag());
    b.Start(LocalPort(*a.connection), a.connection->GetOwnTag());
    a.Send(kxhelper::CCommand(kxhelper::CMD_MEETING_CONTROL, payload.data(), payload.size()));
    a.Send(kxhelper::CCommand(kxhelper::CMD_DATA_BUCKET_STREAM_ACK, payload.data(), payload.size()));
    ASSERT_TRUE(WaitUntil([&] { return b.carrier->Bodies().size() == 2; }));
    // Type 57 travels with its payload scrambled, as over TCP.
    EXPECT_EQ(b.carrier->Bodies(),
              (std::vector<Bytes>{DadiVorTests::FrameV1(kxhelper::CMD_MEETING_CONTROL, payload),
                                  DadiVorTests::FrameV1(kxhelper::CMD_DATA_BUCKET_STREAM_ACK, payload)}));
  }
}

struct LossCase
{
  int32_t version;
  double loss;
};

class CUdpConnectionLossyLink : public CUdpConnectionLink, public ::testing::WithParamInterface<LossCase>
{
};

// 10,000 numbered data-stream commands from A to B arrive complete and in order through a relay
// that drops, delays and reorders datagrams both ways.
TEST_P(CUdpConnectionLossyLink, TenThousandCommandsArriveCompleteAndInOrder)
{
  constexpr uint32_t Count = 10000;
  std::cout << "UDP connection pair over a loopback relay (no netem), transmission control v" << GetParam().version + 1
            << ", loss " << GetParam().loss << std::endl;
  std::atomic<uint32_t> received{0};
  std::atomic<bool> inOrder{true};
  End a(true), b(true, {}, [&](const Bytes&body) {
    const uint32_t id = body.size() >= 13 ? kxhelper::LittleEndian::Read<uint32_t>(body.data() + 9) : 0;
    if (id != received + 1)
      inOrder = false;
    ++received;
  });
  a.connection->UsePacketLossControl(GetParam().version);
  b.connection->UsePacketLossControl(GetParam().version);
  RelayThread relay({GetParam().loss, std::chrono::microseconds(5000), std::chrono::microseconds(1000)});
  relay.Start(LocalPort(*a.connection), LocalPort(*b.connection));
  a.Start(relay.relay.PortForA(), b.connection->GetOwnTag());
  b.Start(relay.relay.PortForB(), a.connection->GetOwnTag());

  std::atomic<uint32_t> written{0};
  uint32_t next = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (received < Count && std::chrono::steady_clock::now() < deadline)
  {
    // A few hundred commands ahead of the socket, as a carrier keeps them.
    while (next <= Count && next - written < 400)
    {
      Bytes payload;
      kxhelper::ByteWriter writer(payload);
      writer.Write<uint16_t>(12);
      writer.Write<uint16_t>(0);
      writer.Write<uint32_t>(next++);
      writer.Write<uint32_t>(1);
      payload.resize(400, 0xAB);
      a.Send(kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size()),
             [&](const boost::system::error_code&) { ++written; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(received, Count);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(a.session->endRequests, 0);
  EXPECT_EQ(b.session->endRequests, 0);
  if (GetParam().loss > 0)
  {
    EXPECT_GT(relay.Dropped(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, CUdpConnectionLossyLink, ::testing::Values(LossCase{0, 0.05}, LossCase{1, 0.05}),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                           return "V" + std::to_string(info.param.version + 1) + "Loss" +
                                  std::to_string(static_cast<int>(info.param.loss * 100));
                         });

// With the link dropping everything, the heartbeat declares the peer lost after 17 s (at its
// first tick past them) and the connection closes.
TEST_F(CUdpConnectionLink, HeartbeatDeclaresASilentPeerLost)
{
  auto timers = std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  End a(true, kxdadivortest::ManualEnvironment(timers)), b(true);
  RelayThread relay({1.0, {}, {}});
  relay.Start(LocalPort(*a.connection), LocalPort(*b.connection));
  a.Start(relay.relay.PortForA(), b.connection->GetOwnTag());
  b.Start(relay.relay.PortForB(), a.connection->GetOwnTag());
  zeliotest::LogCapture log;
  std::atomic<int> reports{0};
  a.connection->StartHeartbeat([&](bool alive) {
    if (!alive)
      ++reports;
  });
  int seconds = 0;
  while (!a.connection->IsClosing() && seconds < 40)
  {
    ASSERT_TRUE(WaitUntil([&] { return timers->PendingWaitCount() > 0 || a.connection->IsClosing(); }));
    timers->Advance(boost::posix_time::milliseconds(Heartbeat::PeriodMs));
    seconds += Heartbeat::PeriodMs / 1000;
    WaitUntil([&] { return timers->PendingWaitCount() > 0 || a.connection->IsClosing(); });
  }
  ASSERT_TRUE(WaitUntil([&] { return a.connection->IsClosing(); }));
  EXPECT_EQ(seconds, 20);
  EXPECT_TRUE(a.connection->IsHeartbeatLost());
  EXPECT_EQ(reports, 3); // 8, 12 and 16 s
  EXPECT_TRUE(log.Contains(L"UdpConnection[" + std::to_wstring(a.connection->GetID()) + L"]: Lost Heartbeat"));
  // The relay drops on its own thread.
  EXPECT_TRUE(WaitUntil([&] { return relay.Dropped() > 0; }));
}

} // namespace CUdpConnectionLinkTests
