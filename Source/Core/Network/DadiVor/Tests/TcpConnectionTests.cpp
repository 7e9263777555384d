// TCP connections over real loopback sockets: the peer is a plain socket of the test, timers run
// on the manual clock, names resolve through a resolver the test fills.

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace DadiVorTests
{

using namespace kxdadivor;
using boost::asio::ip::tcp;
using boost::posix_time::seconds;

namespace TcpConnectionTestsDetail
{

// Answers with fixed endpoints, or never (until cancelled).
class TableResolver : public ITcpResolver
{
public:
  TableResolver(Endpoints endpoints, bool hang, std::shared_ptr<std::atomic<int>> ipv4Only = {})
    : m_Endpoints(std::move(endpoints))
    , m_Hang(hang)
    , m_IPv4Only(std::move(ipv4Only))
  {
  }

  void AsyncResolve(const std::string&, const std::string&, bool ipv4Only, ResolveHandler handler) override
  {
    if (m_IPv4Only)
      *m_IPv4Only = ipv4Only ? 1 : 0;
    m_Handler = handler;
    if (!m_Hang)
      Answer({});
  }

  void Cancel() override
  {
    if (m_Handler)
      Answer(boost::asio::error::operation_aborted);
  }

private:
  void Answer(const boost::system::error_code& error)
  {
    ResolveHandler handler;
    handler.swap(m_Handler);
    const Endpoints endpoints = error ? Endpoints() : m_Endpoints;
    boost::asio::post(kxasyncwrapper::GetDefaultIOService(),
                      [handler, error, endpoints] { handler(error, endpoints); });
  }

  const Endpoints m_Endpoints;
  const bool m_Hang;
  const std::shared_ptr<std::atomic<int>> m_IPv4Only;
  ResolveHandler m_Handler;
};

struct ConnectResults
{
  void Add(ConnectResult result)
  {
    std::lock_guard<std::mutex> lock(mutex);
    results.push_back(result);
  }
  std::vector<ConnectResult> Get() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return results;
  }
  std::size_t Count() const { return Get().size(); }

  mutable std::mutex mutex;
  std::vector<ConnectResult> results;
};

// Error codes of the send callbacks, in call order.
struct Completions
{
  SendCallback Callback()
  {
    return [this](const boost::system::error_code& error) {
      std::lock_guard<std::mutex> lock(mutex);
      codes.push_back(error);
    };
  }
  std::vector<boost::system::error_code> Get() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return codes;
  }

  mutable std::mutex mutex;
  std::vector<boost::system::error_code> codes;
};

// An error code's text in log lines: its number, or "category:number", and its message.
std::wstring Number(boost::asio::error::basic_errors error)
{
  return std::to_wstring(boost::system::error_code(error).value());
}

std::wstring Message(boost::asio::error::basic_errors error)
{
  const std::string text = boost::system::error_code(error).message();
  return std::wstring(text.begin(), text.end());
}

boost::shared_ptr<ICmdBuffer> Bytes(const std::string& bytes)
{
  return boost::make_shared<CmdBufferImpl>(bytes.data(), bytes.size());
}

} // namespace TcpConnectionTestsDetail

using namespace TcpConnectionTestsDetail;

class TcpConnectionTest : public ::testing::Test
{
protected:
  TcpConnectionTest()
    : m_Acceptor(m_PeerIo, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0))
    , m_Port(m_Acceptor.local_endpoint().port())
  {
  }

  ~TcpConnectionTest() override
  {
    for (const boost::shared_ptr<CTcpConnection>& connection : m_Connections)
      connection->Close(false);
    for (const boost::shared_ptr<CTcpConnection>& connection : m_Connections)
      zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); });
    // The cancelled waits hold their connections (and these the timer factory) until they run.
    m_Timers->RunReady();
  }

  boost::shared_ptr<CTcpConnection> Make(Direction direction, SessionType type, uint32_t clientID = 33)
  {
    auto session = boost::make_shared<FakeRemoteSession>(direction, type);
    session->SetClientID(clientID);
    m_Carrier = boost::make_shared<FakeCarrier>(session);
    const auto connection = boost::make_shared<CTcpConnection>(PortIndex_5938, 1, m_Timers);
    connection->setRemoteSession(m_Carrier);
    ConnectionManager::AddConnection(connection);
    m_Connections.push_back(connection);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->GetParentCarrier() == m_Carrier; }));
    return connection;
  }

  // An outgoing connection to the test's listener, connected and reading.
  boost::shared_ptr<CTcpConnection> Outgoing(SessionType type = SessionType_KeepAliveConnection)
  {
    const auto connection = Make(Dir_Outgoing, type);
    connection->Connect(
        "127.0.0.1", m_Port, boost::none, [this](ConnectResult result) { m_Results.Add(result); }, 5);
    m_Acceptor.accept(m_Peer);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Results.Count() == 1; }));
    EXPECT_EQ(m_Results.Get().at(0), ConnectResult::Connected);
    connection->StartRead();
    WaitForIdleWatch(1);
    return connection;
  }

  // An accepted connection, reading, with its idle watch armed.
  boost::shared_ptr<CTcpConnection> Incoming(bool extendedReconnectWait = false)
  {
    const auto connection = Make(Dir_Incoming, SessionType_Unknown);
    m_Carrier->m_ExtendedReconnectWait = extendedReconnectWait;
    m_Peer.connect(m_Acceptor.local_endpoint());
    m_Acceptor.accept(connection->GetSocket());
    connection->HandleAccept();
    WaitForIdleWatch(1);
    return connection;
  }

  // Closes at once and waits for the whole close (the manager lets go last), then runs the
  // cancelled waits, which hold the connection.
  void CloseAndSettle(const boost::shared_ptr<CTcpConnection>& connection)
  {
    connection->Close(false);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); }));
    m_Timers->RunReady();
  }

  void WaitForIdleWatch(std::size_t waits)
  {
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Timers->PendingWaitCount() == waits; }));
  }

  // Returns once the connection's strand has run everything queued before: a marker (an item
  // without bytes) completes after a write of nothing.
  static void Sync(const boost::shared_ptr<CTcpConnection>& connection)
  {
    std::atomic<bool> done{false};
    connection->SendData(boost::shared_ptr<ICmdBuffer>(), [&done](const boost::system::error_code&) { done = true; });
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return done.load(); }));
  }

  std::string PeerRead(std::size_t size)
  {
    std::string bytes(size, '\0');
    boost::asio::read(m_Peer, boost::asio::buffer(&bytes[0], size));
    return bytes;
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::asio::io_context m_PeerIo;
  tcp::acceptor m_Acceptor;
  const uint16_t m_Port;
  tcp::socket m_Peer{m_PeerIo};
  boost::shared_ptr<FakeCarrier> m_Carrier;
  ConnectResults m_Results;
  std::vector<boost::shared_ptr<CTcpConnection>> m_Connections;
};

TEST_F(TcpConnectionTest, MovesBytesBothWaysAndCompletesEachSendOnce)
{
  const auto connection = Outgoing();
  Completions single;
  Completions list;
  Completions none;
  connection->SendData(Bytes("abc"), single.Callback());
  connection->SendData(std::vector<boost::shared_ptr<ICmdBuffer>>{Bytes("de"), Bytes("f")}, list.Callback());
  connection->SendData(std::vector<boost::shared_ptr<ICmdBuffer>>{}, none.Callback());
  EXPECT_EQ(PeerRead(6), "abcdef");
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return list.Get().size() == 1; }));
  EXPECT_EQ(single.Get(), std::vector<boost::system::error_code>(1));
  EXPECT_EQ(list.Get(), std::vector<boost::system::error_code>(1));

  boost::asio::write(m_Peer, boost::asio::buffer(std::string("hello")));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->Received() == "hello"; }));
  EXPECT_TRUE(none.Get().empty());
  EXPECT_EQ(m_Carrier->RemoteAddress(), boost::asio::ip::make_address("127.0.0.1"));
  EXPECT_EQ(connection->GetIPVersion(), 1);

  ConnectionInfo info;
  connection->GetConnectionInfo(info);
  EXPECT_EQ(info.ConnectionID, connection->GetID());
  EXPECT_EQ(info.ConnectionType, 1);
  EXPECT_EQ(info.RemoteSessionID, 7u);
  EXPECT_EQ(info.BytesSent, 6u);
  EXPECT_EQ(info.BytesReceived, 5u);
  EXPECT_EQ(info.RemoteAddressFamily, 2);
  EXPECT_EQ(std::vector<uint8_t>(info.RemoteAddress.begin(), info.RemoteAddress.begin() + 5),
            std::vector<uint8_t>({127, 0, 0, 1, 0}));
  EXPECT_EQ(info.RemotePort, m_Port);
  EXPECT_EQ(info.LocalPort, m_Peer.remote_endpoint().port());
  EXPECT_EQ(info.Port, 5938);
}

TEST_F(TcpConnectionTest, PeerCloseIsOrderlyAndPeerResetIsNot)
{
  for (const bool reset : {false, true})
  {
    SCOPED_TRACE(reset);
    zeliotest::LogCapture log;
    m_Peer = tcp::socket(m_PeerIo);
    const auto connection = Incoming();
    const int removedBefore = m_Carrier->m_Removed;
    if (reset)
      m_Peer.set_option(boost::asio::socket_base::linger(true, 0));
    m_Peer.close();
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); }));
    EXPECT_TRUE(connection->IsClosing());
    EXPECT_EQ(m_Carrier->m_Removed, removedBefore + 1);
    EXPECT_FALSE(connection->GetParentCarrier());
    const std::wstring id = std::to_wstring(connection->GetID());
    const std::wstring orderly =
        L"CTcpConnectionBase[" + id + L"]::HandleReadError(): Socket gracefully closed. ClientID: 33";
    const boost::system::error_code resetCode = boost::asio::error::connection_reset;
    const std::string resetText = resetCode.message();
    const std::wstring hard =
        L"CTcpConnectionBase[" + id +
        L"]::HandleReadError(): Error occured.  ClientID: 33 IP: 127.0.0.1 Category: system, Error: " +
        std::to_wstring(resetCode.value()) + L" (" + std::wstring(resetText.begin(), resetText.end()) + L")";
    EXPECT_EQ(log.Contains(orderly), !reset);
    EXPECT_EQ(log.Contains(hard), reset);
    m_Timers->RunReady();
  }
}

TEST_F(TcpConnectionTest, StopDrainsTheQueueRefusesNewDataAndEndsAfterTwelveSeconds)
{
  const auto connection = Incoming();
  Completions queued;
  Completions late;
  connection->SendData(Bytes("last words"), queued.Callback());
  connection->Stop();
  connection->SendData(Bytes("too late"), late.Callback());
  EXPECT_EQ(PeerRead(10), "last words");
  boost::system::error_code error;
  char extra = 0;
  m_Peer.read_some(boost::asio::buffer(&extra, 1), error);
  EXPECT_EQ(error, boost::asio::error::eof);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return late.Get().size() == 1; }));
  EXPECT_EQ(late.Get()[0], error::connection_already_stopping);
  EXPECT_EQ(queued.Get(), std::vector<boost::system::error_code>(1));

  zeliotest::LogCapture log;
  WaitForIdleWatch(2); // idle watch and the shutdown guard
  m_Timers->Advance(seconds(11));
  EXPECT_FALSE(connection->IsClosing());
  m_Timers->Advance(seconds(1));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_TRUE(log.Contains(L"IConnection[" + std::to_wstring(connection->GetID()) +
                           L"]::HandleShutdownTimer(): Shutdown of connection took longer than 12 seconds. Closing "
                           L"Connection. (ConnectionType Type_Tcp)"));
}

TEST_F(TcpConnectionTest, CloseWithoutGraceDiscardsQueuedDataOnce)
{
  const auto connection = Outgoing();
  // More than the socket buffers take while the peer reads nothing: the write stays in flight.
  const std::string big(32 * 1024 * 1024, 'b');
  Completions first;
  Completions second;
  connection->SendData(Bytes(big), first.Callback());
  connection->SendData(Bytes("tail"), second.Callback());
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->GetStatistics().GetBytesSent() > 0; }));
  connection->Close(false);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return second.Get().size() == 1; }));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); }));
  EXPECT_EQ(first.Get(), std::vector<boost::system::error_code>({error::connection_already_closing}));
  EXPECT_EQ(second.Get(), std::vector<boost::system::error_code>({error::connection_already_closing}));
  Sync(connection); // a refused send: the strand has run the aborted write's completion
}

TEST_F(TcpConnectionTest, GracefulCloseWritesTheQueueFirst)
{
  const auto connection = Outgoing();
  Completions queued;
  connection->SendData(Bytes("bye"), queued.Callback());
  connection->Close(true);
  EXPECT_EQ(PeerRead(3), "bye");
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_EQ(queued.Get(), std::vector<boost::system::error_code>(1));
  boost::system::error_code error;
  char extra = 0;
  m_Peer.read_some(boost::asio::buffer(&extra, 1), error);
  EXPECT_TRUE(error == boost::asio::error::eof || error == boost::asio::error::connection_reset);
}

TEST_F(TcpConnectionTest, AcceptedConnectionsStopWhenIdle)
{
  for (const bool extended : {true, false})
  {
    SCOPED_TRACE(extended);
    const unsigned limit = extended ? 25 : 120;
    zeliotest::LogCapture log;
    m_Peer = tcp::socket(m_PeerIo);
    const auto connection = Incoming(extended);
    m_Timers->Advance(seconds(limit - 1));
    EXPECT_FALSE(connection->IsStopping());
    m_Timers->Advance(seconds(1));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsStopping(); }));
    EXPECT_TRUE(log.Contains(L"CTcpConnection[" + std::to_wstring(connection->GetID()) +
                             L"]::HandleTimeOut(): Connection timed out after " + std::to_wstring(limit) +
                             L" seconds"));
    EXPECT_TRUE(m_Carrier->SentCommandTypes().empty());
    CloseAndSettle(connection);
    WaitForIdleWatch(0);
  }
}

TEST_F(TcpConnectionTest, IdleOutgoingConnectionsProbeWithAKeepAliveBeep)
{
  struct Row
  {
    SessionType type;
    unsigned idle;
    bool endSessionSent;
    bool answered;
  };
  const Row rows[] = {{SessionType_RoutingSession, 5, false, false},
                      {SessionType_RoutingSession, 5, false, true},
                      {SessionType_KeepAliveConnection, 55, false, false},
                      {SessionType_MasterConnect, 55, true, false}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.answered));
    zeliotest::LogCapture log;
    m_Peer = tcp::socket(m_PeerIo);
    m_Results.results.clear();
    const auto connection = Outgoing(row.type);
    m_Carrier->m_EndSessionSent = row.endSessionSent;
    const std::wstring id = std::to_wstring(connection->GetID());
    m_Timers->Advance(seconds(row.idle - 1));
    EXPECT_TRUE(m_Carrier->SentCommandTypes().empty());
    m_Timers->Advance(seconds(1));
    if (row.endSessionSent)
    {
      EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsStopping(); }));
      EXPECT_TRUE(log.Contains(L"CTcpConnection[" + id + L"]::HandleTimeOut(): Connection timed out after 55 seconds"));
      EXPECT_TRUE(m_Carrier->SentCommandTypes().empty());
    }
    else
    {
      EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->SentCommandTypes() == std::vector<uint16_t>{27}; }));
      WaitForIdleWatch(1); // the 8-second wait for the answer
      if (row.answered)
      {
        connection->CancelKeepAliveBeepTimer();
        boost::asio::write(m_Peer, boost::asio::buffer(std::string("beep")));
        EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->Received() == "beep"; }));
      }
      Sync(connection);
      m_Timers->Advance(seconds(8));
      Sync(connection);
      EXPECT_EQ(connection->IsStopping(), !row.answered);
      EXPECT_EQ(log.Contains(L"CTcpConnection[" + id +
                             L"]::KeepAliveBeepTimerHandler(): No KeepAliveBeepAnswer was sent. Stopping connection."),
                !row.answered);
    }
    CloseAndSettle(connection);
    WaitForIdleWatch(0);
  }
}

TEST_F(TcpConnectionTest, TrafficKeepsTheIdleWatchWaitingForTheRest)
{
  const auto connection = Outgoing(SessionType_KeepAliveConnection);
  // Something arrives every 10 seconds: the 55-second watch wakes, finds recent activity and
  // waits for what is left, never probing.
  for (int second = 10; second <= 100; second += 10)
  {
    m_Timers->Advance(seconds(10));
    boost::asio::write(m_Peer, boost::asio::buffer(std::string("x")));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->Received().size() == std::size_t(second / 10); }));
    Sync(connection);
    // A watch that woke re-arms from the clock it reads: let it do so before the clock moves on.
    WaitForIdleWatch(1);
  }
  EXPECT_TRUE(m_Carrier->SentCommandTypes().empty());
  // Silence from 100 s: the probe comes at 155 s.
  m_Timers->Advance(seconds(54));
  Sync(connection);
  WaitForIdleWatch(1);
  EXPECT_TRUE(m_Carrier->SentCommandTypes().empty());
  m_Timers->Advance(seconds(1));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->SentCommandTypes().size() == 1; }));
}

TEST_F(TcpConnectionTest, NameWithARefusedFirstAddressReachesTheSecondWithinOneLimit)
{
  zeliotest::LogCapture log;
  const auto connection = Make(Dir_Outgoing, SessionType_RoutingSession);
  const ITcpResolver::Endpoints endpoints = {tcp::endpoint(boost::asio::ip::address_v6::loopback(), m_Port),
                                             tcp::endpoint(boost::asio::ip::address_v4::loopback(), m_Port)};
  connection->SetResolverFactory([endpoints] { return std::make_unique<TableResolver>(endpoints, false); });
  connection->Connect(
      "both.test", m_Port, boost::none, [this](ConnectResult result) { m_Results.Add(result); }, 5);
  m_Acceptor.accept(m_Peer);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Results.Count() == 1; }));
  EXPECT_EQ(m_Results.Get()[0], ConnectResult::Connected);
  EXPECT_TRUE(log.ContainsSubstring(L"]::HandleConnect: Connect failed to dest-ip both.test:" +
                                    std::to_wstring(m_Port) + L" with error "));
  EXPECT_TRUE(log.ContainsSubstring(L". Trying next address."));
  EXPECT_EQ(connection->GetRemoteHost(), "both.test");
  EXPECT_EQ(connection->GetRemoteAddress(), boost::asio::ip::make_address("127.0.0.1"));
  // The clock never moved: both attempts ran under the one 5-second limit, now cancelled.
  m_Timers->RunReady();
  EXPECT_EQ(m_Timers->PendingWaitCount(), 0u);
  boost::asio::ip::tcp::no_delay noDelay;
  connection->GetSocket().get_option(noDelay);
  EXPECT_TRUE(noDelay.value()); // a routing session
}

TEST_F(TcpConnectionTest, SettingsChooseTheAddressFamiliesAndNoDelay)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const auto settings = boost::make_shared<AsioSettings>(L"machine");
  SetAsioSettings(settings);
  for (const bool enabled : {true, false})
  {
    SCOPED_TRACE(enabled);
    settings->SetBool(L"EnableIPv6DNSResolution", enabled);
    settings->SetBool(L"DisableNagle", enabled);
    m_Peer = tcp::socket(m_PeerIo);
    m_Results.results.clear();
    const auto connection = Make(Dir_Outgoing, SessionType_RoutingSession);
    const auto ipv4Only = std::make_shared<std::atomic<int>>(-1);
    const ITcpResolver::Endpoints endpoints = {tcp::endpoint(boost::asio::ip::address_v4::loopback(), m_Port)};
    connection->SetResolverFactory(
        [endpoints, ipv4Only] { return std::make_unique<TableResolver>(endpoints, false, ipv4Only); });
    connection->Connect(
        "router.test", m_Port, boost::none, [this](ConnectResult result) { m_Results.Add(result); }, 5);
    m_Acceptor.accept(m_Peer);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Results.Count() == 1; }));
    EXPECT_EQ(*ipv4Only, enabled ? 0 : 1);
    boost::asio::ip::tcp::no_delay noDelay;
    connection->GetSocket().get_option(noDelay);
    EXPECT_EQ(noDelay.value(), enabled);
  }
  SetAsioSettings(nullptr);
}

TEST_F(TcpConnectionTest, ResolveThatHangsFailsAfterTwelveSeconds)
{
  zeliotest::LogCapture log;
  const auto connection = Make(Dir_Outgoing, SessionType_RoutingSession);
  connection->SetResolverFactory([] { return std::make_unique<TableResolver>(ITcpResolver::Endpoints(), true); });
  connection->Connect(
      "slow.test", 5938, boost::none, [this](ConnectResult result) { m_Results.Add(result); }, 5);
  WaitForIdleWatch(1);
  EXPECT_EQ(connection->GetRemoteAddress(), boost::asio::ip::address());
  m_Timers->Advance(seconds(12));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Results.Count() == 1; }));
  EXPECT_EQ(m_Results.Get()[0], ConnectResult::Failed);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase::HandleResolveTimeout(): cancelling resolve operation for slow.test"));
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase[" + std::to_wstring(connection->GetID()) +
                           L"]::HandleResolve(): Resolve failed, slow.test:5938, Error: system:" +
                           Number(boost::asio::error::operation_aborted)));
}

TEST_F(TcpConnectionTest, ConnectThatHangsPastItsLimitReportsFailedTwice)
{
  // A listener whose queue is full drops further connection requests: that connect hangs.
  tcp::acceptor full(m_PeerIo);
  full.open(tcp::v4());
  full.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  full.listen(0);
  const tcp::endpoint target = full.local_endpoint();
  std::vector<tcp::socket> fillers;
  for (int i = 0; i < 4; ++i)
  {
    fillers.emplace_back(m_PeerIo);
    fillers.back().open(tcp::v4());
    fillers.back().non_blocking(true);
    // A plain non-blocking connect: asio's own connect would wait for the dropped request.
    static_cast<void>(::connect(fillers.back().native_handle(), target.data(), static_cast<socklen_t>(target.size())));
  }
  zeliotest::LogCapture log;
  const auto connection = Make(Dir_Outgoing, SessionType_KeepAliveConnection);
  connection->Connect(
      "127.0.0.1", target.port(), boost::none, [this](ConnectResult result) { m_Results.Add(result); }, 5);
  EXPECT_TRUE(
      zeliotest::WaitUntil([&] { return log.ContainsSubstring(L"]::ConnectEndpoint(): Connecting to endpoint"); }));
  if (m_Results.Count() != 0)
    GTEST_SKIP() << "the full listener answered; this kernel does not hold the connect";
  m_Timers->Advance(seconds(5));
  // The documented second Failed comes from the connect aborted by the close.
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Results.Count() == 2; }));
  EXPECT_EQ(m_Results.Get(), std::vector<ConnectResult>(2, ConnectResult::Failed));
  EXPECT_TRUE(connection->IsClosing());
  const std::wstring id = std::to_wstring(connection->GetID());
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase[" + id + L"]::HandleConnectTimeout(). Connect timed out to 127.0.0.1:" +
                           std::to_wstring(target.port())));
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase[" + id + L"]::HandleConnect: Connect aborted to dest-ip 127.0.0.1:" +
                           std::to_wstring(target.port()) + L" with error system:" +
                           Number(boost::asio::error::operation_aborted) + L"."));
}

TEST_F(TcpConnectionTest, RefusedConnectFailsOnceAndClosesOnlyWithAHandler)
{
  const uint16_t closedPort = m_Port;
  m_Acceptor.close();
  for (const bool withHandler : {true, false})
  {
    SCOPED_TRACE(withHandler);
    zeliotest::LogCapture log;
    m_Results.results.clear();
    const auto connection = Make(Dir_Outgoing, SessionType_KeepAliveConnection);
    CTcpConnectionBase::ConnectHandler handler;
    if (withHandler)
      handler = [this](ConnectResult result) { m_Results.Add(result); };
    connection->Connect("127.0.0.1", closedPort, boost::none, handler, 5);
    const std::wstring failed =
        L"CTcpConnectionBase[" + std::to_wstring(connection->GetID()) +
        L"]::HandleConnect(): Connect failed to dest-ip 127.0.0.1:" + std::to_wstring(closedPort) + L" with error " +
        Number(boost::asio::error::connection_refused) + L" " + Message(boost::asio::error::connection_refused);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return log.Contains(failed); }));
    Sync(connection);
    EXPECT_EQ(connection->IsClosing(), withHandler);
    EXPECT_EQ(m_Results.Count(), withHandler ? 1u : 0u);
  }
}

TEST_F(TcpConnectionTest, CarriersOfAnotherKindAndCarriersOfferedWhileClosing)
{
  zeliotest::LogCapture log;
  const auto connection = Make(Dir_Incoming, SessionType_Unknown);
  auto httpCarrier = boost::make_shared<FakeCarrier>(m_Carrier->GetRemoteSession(), 2);
  connection->setRemoteSession(httpCarrier);
  EXPECT_TRUE(zeliotest::WaitUntil([&] {
    return log.Contains(L"CTcpConnection[" + std::to_wstring(connection->GetID()) +
                        L"]::CheckCarrierType(): Wrong type 2");
  }));
  EXPECT_EQ(connection->GetParentCarrier(), m_Carrier);

  CloseAndSettle(connection);
  EXPECT_EQ(m_Carrier->m_Removed, 1);
  auto late = boost::make_shared<FakeCarrier>(m_Carrier->GetRemoteSession());
  connection->setRemoteSession(late);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return late->m_Ended == 1; }));
  EXPECT_FALSE(connection->GetParentCarrier());
  EXPECT_TRUE(log.Contains(L"IConnection[" + std::to_wstring(connection->GetID()) +
                           L"]::setRemoteSessionInternal(): Connection is already closing, RemoteSession 7"));

  // Stop and Close after the close: only the stop's line.
  connection->Close(true);
  connection->Stop();
  const std::wstring stopLine =
      L"IConnection[" + std::to_wstring(connection->GetID()) + L"]::StopInternal(): Connection is already closing";
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return log.Contains(stopLine); }));
  EXPECT_EQ(m_Carrier->m_Removed, 1);
}

TEST_F(TcpConnectionTest, IPv6PeerIsCountedOnceAndReportedWithItsOwnFamilyByte)
{
  ZELIOTEST_IN_OWN_PROCESS();
  boost::system::error_code error;
  tcp::acceptor v6(m_PeerIo);
  v6.open(tcp::v6(), error);
  if (!error)
    v6.bind(tcp::endpoint(boost::asio::ip::address_v6::loopback(), 0), error);
  if (error)
    GTEST_SKIP() << "no IPv6 loopback here";
  v6.listen();
  const auto statistics = boost::make_shared<CAsioStatistics>();
  SetAsioStatistics(statistics);
  const uint32_t gauge = CAsioStatistics::GetIPv6ConnectionGauge(PortIndex_5938);
  {
    const auto connection = Make(Dir_Incoming, SessionType_Unknown);
    m_Peer.connect(v6.local_endpoint());
    v6.accept(connection->GetSocket());
    connection->HandleAccept();
    connection->HandleAccept(); // the endpoints are read again
    WaitForIdleWatch(1);
    Sync(connection);
    EXPECT_EQ(statistics->GetGauge(gauge), 1);
    ConnectionInfo info;
    connection->GetConnectionInfo(info);
    EXPECT_EQ(info.RemoteAddressFamily, 30);
    EXPECT_EQ(info.RemoteAddress[15], 1);
    EXPECT_EQ(connection->GetIPVersion(), 2);
    CloseAndSettle(connection);
    m_Connections.clear();
  }
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return statistics->GetGauge(gauge) == 0; }));
  SetAsioStatistics(nullptr);
}

TEST(TcpConnectionFactories, MakeTheConnectionOfEachProtocol)
{
  zeliotest::LogCapture log;
  std::vector<std::pair<Direction, SessionType>> created;
  const auto session = boost::make_shared<FakeRemoteSession>(Dir_Incoming, SessionType_Unknown);
  const auto carrier = boost::make_shared<FakeCarrier>(session);
  CTcpConnectionBase::SetRemoteSessionCreator([&](const boost::shared_ptr<ConnectionBase>&, Direction direction,
                                                  SessionType type, const IRemoteSession::InternalStateFactory&) {
    created.emplace_back(direction, type);
    return boost::shared_ptr<ICarrier>(carrier);
  });
  const IRemoteSession::InternalStateFactory factory;

  const auto port443 =
      boost::dynamic_pointer_cast<CTcpConnection>(CTcpConnectionBase::CreateConnectionIncoming(4, factory));
  ASSERT_TRUE(port443);
  EXPECT_TRUE(port443->IsPort443());
  EXPECT_EQ(port443->GetPortIndex(), 1u);
  EXPECT_EQ(port443->GetParentCarrier(), carrier);
  EXPECT_EQ(ConnectionManager::FindConnection(port443->GetID()), port443);

  const auto master = boost::dynamic_pointer_cast<CTcpConnection>(
      CTcpConnectionBase::CreateConnectionOutgoing(5, SessionType_MasterConnect, factory));
  ASSERT_TRUE(master);
  EXPECT_FALSE(master->IsPort443());
  EXPECT_EQ(master->GetPortIndex(), 4u);
  EXPECT_EQ(created, (std::vector<std::pair<Direction, SessionType>>{{Dir_Incoming, SessionType_Unknown},
                                                                     {Dir_Outgoing, SessionType_MasterConnect}}));

  EXPECT_FALSE(CTcpConnectionBase::CreateConnectionIncoming(8, factory));
  EXPECT_FALSE(CTcpConnectionBase::CreateConnectionIncoming(7, factory));
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase[0]::CreateConnectionIncoming(): Unknown protocol: 8"));
  EXPECT_FALSE(CTcpConnectionBase::CreateConnectionOutgoing(9, SessionType_Ping, factory));
  EXPECT_TRUE(log.Contains(L"CTcpConnectionBase[0]::CreateConnectionOutgoing(): Unknown protocol: 9"));

  const std::pair<bool, uint32_t> refusedProtocols[] = {{true, 3}, {true, 6}, {false, 3}, {false, 6}, {false, 11}};
  const char* const texts[] = {"Flash Not implemented", "SSL deactivated", "Flash Not implemented",
                               "SSL not implemented", "Web API not implemented"};
  for (std::size_t i = 0; i < 5; ++i)
  {
    try
    {
      if (refusedProtocols[i].first)
        CTcpConnectionBase::CreateConnectionOutgoing(refusedProtocols[i].second, SessionType_Ping, factory);
      else
        CTcpConnectionBase::CreateConnectionIncoming(refusedProtocols[i].second, factory);
      ADD_FAILURE() << "protocol " << refusedProtocols[i].second << " was not refused";
    }
    catch (const kxstd::CException& exception)
    {
      EXPECT_STREQ(exception.what(), texts[i]);
    }
  }
  EXPECT_EQ(created.size(), 2u);
  CTcpConnectionBase::SetRemoteSessionCreator({});
  port443->Close(false);
  master->Close(false);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return ConnectionManager::GetConnectionCount() == 0; }));
}

} // namespace DadiVorTests
