// The UDP connection over a socket the test drives: what it stamps on and accepts from the wire,
// the order of its send classes under flow control, write and read errors, parking, and the
// heartbeat on the manual clock.

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/FakeUdpSocket.h"
#include "Core/Network/DadiVor/Tests/UdpConnectionTestSupport.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferHandle.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlc.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControl.h"
#include "Core/Network/DadiVor/Udp/Heartbeat/Heartbeat.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <atomic>
#include <numeric>

namespace CUdpConnectionTests
{

using namespace kxdadivor;
using kxdadivortest::BodyCarrier;
using kxdadivortest::FakeUdpSocket;
using Bytes = std::vector<unsigned char>;
using zeliotest::WaitUntil;

constexpr uint16_t PeerTag = 0x2222;

kxhelper::CCommand DataCommand(size_t payloadSize, unsigned char fill = 0xAB)
{
  const Bytes payload(payloadSize, fill);
  return kxhelper::CCommand(kxhelper::CMD_DATA_STREAM, payload.data(), payload.size());
}

// A datagram as the peer sends it: PLC header with the peer's tag, then the command.
Bytes PeerDatagram(const kxhelper::CCommand& command, uint16_t tag = PeerTag)
{
  UdpCmdBufferPlc buffer(command);
  buffer.SetConnectionTag(tag);
  Bytes bytes;
  for (const auto& piece : buffer.Data())
  {
    const auto* data = static_cast<const unsigned char*>(piece.data());
    bytes.insert(bytes.end(), data, data + piece.size());
  }
  return bytes;
}

class CUdpConnectionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Settings = boost::make_shared<AsioSettings>(L"machine");
    m_Settings->SetInt(L"ClientID", 70000, true);
    SetAsioSettings(m_Settings);
    m_Connection =
        CUdpConnection::PlcFactory(kxhelper::IPProtocolIPv4, kxdadivortest::ManualEnvironment(m_Timers),
                                   [this](const boost::shared_ptr<CUdpConnection>&, kxasyncwrapper::IStrand&) {
                                     auto socket = std::make_unique<FakeUdpSocket>();
                                     m_Socket = socket.get();
                                     return socket;
                                   });
    m_Session = boost::make_shared<DadiVorTests::FakeRemoteSession>();
    m_Carrier = boost::make_shared<BodyCarrier>(m_Session);
    m_Connection->SetPeerTag(PeerTag);
    m_Connection->setRemoteSession(m_Carrier);
    ASSERT_TRUE(WaitUntil([this] { return m_Connection->GetParentCarrier() != nullptr; }));
  }

  void TearDown() override
  {
    if (!m_Connection)
    {
      SetAsioSettings({});
      return;
    }
    m_Connection->Close(false);
    EXPECT_TRUE(WaitUntil([this] { return m_Connection->IsClosing() && m_Connection->GetParentCarrier() == nullptr; }));
    SetAsioSettings({});
  }

  // Runs f on the connection's strand and waits for it.
  void OnStrand(const std::function<void()>& f)
  {
    std::atomic<bool> done{false};
    m_Connection->GetStrand().Post([&] {
      f();
      done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  }

  void Send(const kxhelper::CCommand& command, SendCallback callback = {})
  {
    m_Connection->SendData(m_Connection->GetBufferFactory()->MakeBuffer(command),
                           callback ? SendCallbacks{callback} : SendCallbacks{});
  }

  bool WaitForSent(size_t count)
  {
    return WaitUntil([&] { return m_Socket->SentCount() >= count; });
  }

  // Advances the manual clock one heartbeat period and waits for that tick's heartbeat.
  void HeartbeatTick()
  {
    const size_t before = m_Socket->SentCount();
    m_Timers->Advance(boost::posix_time::milliseconds(Heartbeat::PeriodMs));
    ASSERT_TRUE(WaitForSent(before + 1));
    // Each tick arms the next one before its heartbeat leaves: both run on the strand.
  }

  std::wstring StatisticsLine()
  {
    zeliotest::LogCapture log;
    m_Connection->GetUdpStatistics().Report();
    return log.Texts().empty() ? std::wstring() : log.Texts().back();
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<AsioSettings> m_Settings;
  boost::shared_ptr<CUdpConnection> m_Connection;
  FakeUdpSocket* m_Socket = nullptr;
  boost::shared_ptr<DadiVorTests::FakeRemoteSession> m_Session;
  boost::shared_ptr<BodyCarrier> m_Carrier;
};

TEST_F(CUdpConnectionTest, OwnTagComesFromTheClientIdAndDatagramSizeOnlyRises)
{
  EXPECT_EQ(CUdpConnection::ComputeOwnTag(5, 70000), 4469);
  EXPECT_EQ(m_Connection->GetOwnTag(), static_cast<uint16_t>(m_Connection->GetID() + 70000));
  EXPECT_EQ(m_Connection->GetType(), 6u);

  const std::pair<uint16_t, uint16_t> steps[] = {{300, 448}, {2000, 1008}, {600, 1008}};
  EXPECT_EQ(m_Connection->GetMaxDatagramSize(), 448);
  for (const auto& step : steps)
  {
    m_Connection->RaiseMaxDatagramSize(step.first);
    EXPECT_EQ(m_Connection->GetMaxDatagramSize(), step.second) << step.first;
  }

  // Every datagram leaves with the own tag in its header.
  Send(DataCommand(10));
  ASSERT_TRUE(WaitForSent(1));
  const Bytes datagram = m_Socket->GetSent(0).datagram;
  ASSERT_EQ(datagram.size(), 11u + 15u);
  EXPECT_EQ(kxhelper::LittleEndian::Read<uint16_t>(datagram.data() + 8), m_Connection->GetOwnTag());
}

TEST_F(CUdpConnectionTest, ForeignTagIsCountedUnderWaAndDroppedAndReadingGoesOn)
{
  m_Connection->StartRead();
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  ASSERT_TRUE(m_Socket->Deliver(PeerDatagram(DataCommand(3, 1), 0x1111)));
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  ASSERT_TRUE(m_Socket->Deliver(PeerDatagram(DataCommand(3, 2))));
  ASSERT_TRUE(WaitUntil([this] { return m_Carrier->Bodies().size() == 1; }));
  EXPECT_EQ(m_Carrier->Bodies()[0], (Bytes{0x17, 0x24, kxhelper::CMD_DATA_STREAM, 3, 0, 2, 2, 2}));
  EXPECT_THAT(StatisticsLine(), ::testing::HasSubstr(L"wa=1 "));

  // A runt shorter than the header gives an empty body, never bytes from before.
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  ASSERT_TRUE(m_Socket->Deliver(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x22, 0x22}));
  ASSERT_TRUE(WaitUntil([this] { return m_Carrier->Bodies().size() == 2; }));
  EXPECT_TRUE(m_Carrier->Bodies()[1].empty());
}

TEST_F(CUdpConnectionTest, PriorityAndUnnumberedOvertakeClosedFlowControlWhichAnAckReopens)
{
  OnStrand([this] {
    m_Connection->UsePacketLossControl(0);
    m_Connection->StartTransmissionControl();
  });
  m_Connection->StartRead();
  // 41 numbered datagrams of 1,000 cached bytes pass the 40,960-byte send cache; then the flow
  // control holds the normal class.
  const size_t open = PacketFlowControl::SendCacheLimit / 1000 + 1;
  for (size_t i = 0; i < open + 5; ++i)
    Send(DataCommand(995));
  ASSERT_TRUE(WaitForSent(open));
  kxhelper::CCommand lossy = DataCommand(20, 0x11);
  lossy.SetSegmentFlags(kxhelper::CCommand::SegmentDefault | kxhelper::CCommand::SegmentQueueBit);
  Send(lossy);
  m_Connection->SendCommand(kxhelper::CCommand(kxhelper::CMD_UDP_HEARTBEAT));
  ASSERT_TRUE(WaitForSent(open + 2));
  EXPECT_EQ(m_Socket->SentCount(), open + 2);
  const Bytes unnumbered = m_Socket->GetSent(open).datagram;
  const Bytes priority = m_Socket->GetSent(open + 1).datagram;
  EXPECT_EQ(unnumbered[10] & IUdpCmdBuffer::Unnumbered, IUdpCmdBuffer::Unnumbered);
  EXPECT_EQ(unnumbered[13], kxhelper::CMD_DATA_STREAM);
  EXPECT_EQ(priority[13], kxhelper::CMD_UDP_HEARTBEAT);

  // The peer acknowledges everything: the wake-up sends the rest.
  UdpAckPackets ack;
  ack.ackNumber = PacketNumber(static_cast<uint32_t>(open));
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  ASSERT_TRUE(m_Socket->Deliver(PeerDatagram(UdpControlCommands::WriteAckPackets(ack))));
  ASSERT_TRUE(WaitForSent(open + 2 + 5));
}

TEST_F(CUdpConnectionTest, WriteErrorsCompleteTheEntryWithTheirOutcome)
{
  std::vector<boost::system::error_code> results(3);
  std::atomic<int> calls{0};
  for (int i = 0; i < 3; ++i)
    Send(DataCommand(10), [&, i](const boost::system::error_code& error) {
      results[i] = error;
      ++calls;
    });
  ASSERT_TRUE(WaitForSent(3));

  // No buffer space: as good as sent, counted under "cdp", the connection stays.
  m_Socket->CompleteSend(0, boost::asio::error::no_buffer_space);
  ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
  EXPECT_FALSE(results[0]);
  EXPECT_THAT(StatisticsLine(), ::testing::HasSubstr(L"cdp=1 "));
  EXPECT_FALSE(m_Connection->IsClosing());

  // Any other error reaches the entry; the last one out closes the connection.
  zeliotest::LogCapture log;
  m_Socket->CompleteSend(1, boost::asio::error::connection_refused);
  ASSERT_TRUE(WaitUntil([&] { return calls == 2; }));
  EXPECT_EQ(results[1], boost::asio::error::connection_refused);
  EXPECT_FALSE(m_Connection->IsClosing());
  m_Socket->CompleteSend(2, boost::asio::error::connection_refused);
  ASSERT_TRUE(WaitUntil([&] { return calls == 3 && m_Connection->IsClosing(); }));
  EXPECT_EQ(results[2], boost::asio::error::connection_refused);
  EXPECT_TRUE(log.ContainsSubstring(L"::HandleWrite(): Send failed with Error: "));
}

TEST_F(CUdpConnectionTest, StopParksQueuedEntriesWhichCompleteExactlyOnce)
{
  OnStrand([this] {
    m_Connection->UsePacketLossControl(0);
    m_Connection->StartTransmissionControl();
  });
  const size_t open = PacketFlowControl::SendCacheLimit / 1000 + 1;
  std::vector<std::atomic<int>> calls(open + 4);
  std::vector<boost::system::error_code> results(open + 4);
  for (size_t i = 0; i < open + 4; ++i)
  {
    kxhelper::CCommand command = DataCommand(995);
    if (i == open + 3)
      command.SetSegmentFlags(kxhelper::CCommand::SegmentDefault | kxhelper::CCommand::SegmentQueueBit);
    Send(command, [&, i](const boost::system::error_code& error) {
      results[i] = error;
      ++calls[i];
    });
  }
  // The unnumbered one overtakes; three numbered ones wait, and a command outside the
  // numbering (never resent) behind them.
  ASSERT_TRUE(WaitForSent(open + 1));
  auto dropped = std::make_shared<std::pair<std::atomic<int>, boost::system::error_code>>();
  Send(kxhelper::CCommand(kxhelper::CMD_IDENTIFY), [dropped](const boost::system::error_code& error) {
    dropped->second = error;
    ++dropped->first;
  });

  m_Connection->Stop();
  ASSERT_TRUE(WaitUntil([this] { return m_Connection->IsClosing(); }));
  for (int round = 0; round < 2; ++round)
  {
    size_t cached = 0;
    std::atomic<bool> done{false};
    m_Connection->CollectPendingPackets([&](CUdpConnection::PendingPackets& pending) {
      cached = pending.sendCache->GetCount();
      done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    // The sent ones from the send cache and the parked ones.
    EXPECT_EQ(cached, open + 3);
  }
  for (size_t i = open; i < open + 3; ++i)
  {
    EXPECT_EQ(calls[i], 1) << i;
    EXPECT_FALSE(results[i]) << i;
  }

  // The one never handed on completes when the connection goes, with the error that parked it.
  EXPECT_EQ(dropped->first, 0);
  const boost::weak_ptr<CUdpConnection> weak = m_Connection;
  m_Connection.reset();
  ASSERT_TRUE(WaitUntil([&] { return weak.expired() && dropped->first == 1; }));
  EXPECT_EQ(dropped->second, error::make_error_code(error::connection_already_stopping));
  for (size_t i = open; i < open + 3; ++i)
    EXPECT_EQ(calls[i], 1) << i;
}

TEST_F(CUdpConnectionTest, ReadErrorsCloseTheConnection)
{
  m_Connection->StartRead();
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  zeliotest::LogCapture log;
  m_Socket->FailReceive(boost::asio::error::connection_refused);
  ASSERT_TRUE(WaitUntil([this] { return m_Connection->IsClosing(); }));
  const std::wstring expected = L"CUdpConnection[" + std::to_wstring(m_Connection->GetID()) +
                                L"]::HandleReadError(): Error occured.  RemoteSession " +
                                std::to_wstring(m_Session->GetRemoteSessionNumber()) +
                                L" (ClientID: 7) IP: 0.0.0.0, Error: system:111";
  EXPECT_TRUE(log.Contains(expected)) << (log.Texts().empty() ? L"" : log.Texts().front());
  EXPECT_THAT(StatisticsLine(), ::testing::HasSubstr(L"rf=1 "));
}

TEST_F(CUdpConnectionTest, AbortedReadClosesQuietlyAndOtherCarriersAreRefused)
{
  zeliotest::LogCapture log;
  auto tcpCarrier = boost::make_shared<DadiVorTests::FakeCarrier>(m_Session, 1);
  m_Connection->setRemoteSession(tcpCarrier);
  ASSERT_TRUE(WaitUntil([&] {
    return log.Contains(L"CUdpConnection[" + std::to_wstring(m_Connection->GetID()) +
                        L"]::CheckCarrierType(): Wrong type 1");
  }));
  EXPECT_EQ(m_Connection->GetParentCarrier(), m_Carrier);

  m_Connection->StartRead();
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  m_Socket->FailReceive(boost::asio::error::operation_aborted);
  ASSERT_TRUE(WaitUntil([this] { return m_Connection->IsClosing(); }));
  EXPECT_FALSE(log.ContainsSubstring(L"HandleReadError"));
}

TEST_F(CUdpConnectionTest, HeartbeatReportsPausesUnlessDatagramsArriveAndDeclaresTheLossAfter17Seconds)
{
  std::vector<bool> statuses;
  std::mutex mutex;
  m_Connection->StartHeartbeat([&](bool alive) {
    std::lock_guard<std::mutex> lock(mutex);
    statuses.push_back(alive);
  });
  m_Connection->StartRead();
  ASSERT_TRUE(WaitUntil([this] { return m_Timers->PendingWaitCount() > 0; }));
  HeartbeatTick(); // 4 s: no status yet
  ASSERT_TRUE(WaitUntil([this] { return m_Socket->HasReceive(); }));
  m_Timers->Advance(boost::posix_time::seconds(3));
  ASSERT_TRUE(m_Socket->Deliver(PeerDatagram(DataCommand(4))));
  ASSERT_TRUE(WaitUntil([this] { return m_Carrier->Bodies().size() == 1; }));
  m_Timers->Advance(boost::posix_time::seconds(1)); // 8 s: a datagram 1 s ago keeps it alive
  ASSERT_TRUE(WaitForSent(2));
  HeartbeatTick(); // 12 s
  HeartbeatTick(); // 16 s
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return statuses.size() == 3;
  }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(statuses, (std::vector<bool>{true, false, false}));
  }
  EXPECT_EQ(m_Socket->GetSent(0).datagram[13], kxhelper::CMD_UDP_HEARTBEAT);
  EXPECT_FALSE(m_Connection->IsHeartbeatLost());

  zeliotest::LogCapture log;
  // 20 s: more than 17 s without a heartbeat; the connection closes before that tick's
  // heartbeat leaves.
  m_Timers->Advance(boost::posix_time::milliseconds(Heartbeat::PeriodMs));
  ASSERT_TRUE(WaitUntil([this] { return m_Connection->IsClosing(); }));
  EXPECT_TRUE(m_Connection->IsHeartbeatLost());
  EXPECT_TRUE(log.Contains(L"UdpConnection[" + std::to_wstring(m_Connection->GetID()) + L"]: Lost Heartbeat"));
}

TEST_F(CUdpConnectionTest, DisabledHeartbeatStartsNothing)
{
  m_Connection->SetHeartbeatDisabled(true);
  m_Connection->StartHeartbeat([](bool) {});
  m_Timers->Advance(boost::posix_time::seconds(20));
  Send(DataCommand(1));
  ASSERT_TRUE(WaitForSent(1));
  EXPECT_EQ(m_Socket->GetSent(0).datagram[13], kxhelper::CMD_DATA_STREAM);
  EXPECT_FALSE(m_Connection->IsClosing());
  EXPECT_EQ(m_Socket->SentCount(), 1u);
}

// The stability callback holds the carrier, which holds the connection: once the connection has
// closed it keeps neither a callback given before the close nor one given after it.
TEST_F(CUdpConnectionTest, ClosedConnectionKeepsNoStabilityCallback)
{
  struct Holder
  {
    boost::shared_ptr<CUdpConnection> connection;
  };
  for (const bool beforeClose : {true, false})
  {
    SCOPED_TRACE(beforeClose ? "given before the close" : "given after the close");
    if (!beforeClose)
      SetUp(); // a fresh connection for the second case
    auto holder = std::make_shared<Holder>();
    holder->connection = m_Connection;
    const std::weak_ptr<Holder> weak = holder;
    const auto give = [&] { m_Connection->SetStabilityCallback([holder](bool) {}); };
    if (beforeClose)
    {
      give();
      ASSERT_TRUE(WaitUntil([this] { return m_Timers->PendingWaitCount() > 0; }));
    }
    m_Connection->Close(false);
    ASSERT_TRUE(WaitUntil([this] { return m_Connection->IsClosing() && m_Connection->GetParentCarrier() == nullptr; }));
    if (!beforeClose)
      give();
    holder.reset();
    m_Connection.reset();
    m_Socket = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }));
    EXPECT_EQ(m_Timers->PendingWaitCount(), 0u);
  }
}

// The hole puncher's connection starts with legacy buffers; the switch to packet-loss control
// brings PLC buffers (protected for type 57) and the transmission control of the version asked.
TEST(CUdpConnection, PacketLossControlReplacesLegacyBuffersAndControl)
{
  const auto connection = CUdpConnection::LegacyFactory(kxhelper::IPProtocolIPv4);
  const auto kindFor = [&](uint16_t type) {
    const auto buffer = connection->GetBufferFactory()->MakeBuffer(kxhelper::CCommand(type));
    return static_cast<UdpCmdBufferHandle&>(*buffer).GetBuffer().GetKind();
  };
  EXPECT_EQ(kindFor(kxhelper::CMD_MEETING_CONTROL), UdpCmdBuffer::KindLegacy);
  zeliotest::LogCapture log;
  connection->GetStrand().Post([connection] { connection->UsePacketLossControl(1); });
  ASSERT_TRUE(WaitUntil([&] { return log.Contains(L"Initializing transmission control v2"); }));
  EXPECT_EQ(kindFor(kxhelper::CMD_MEETING_CONTROL), UdpCmdBuffer::KindPlcProtected);
  EXPECT_EQ(kindFor(kxhelper::CMD_DATA_STREAM), UdpCmdBuffer::KindPlc);
  connection->Close(false);
  EXPECT_TRUE(WaitUntil([&] { return connection->IsClosing(); }));
}

} // namespace CUdpConnectionTests
