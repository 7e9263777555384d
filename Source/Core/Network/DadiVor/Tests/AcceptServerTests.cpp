// The accept server over real loopback sockets: the connect-rate limit per address, the
// open-connection limit per port with its one-second close, and the reopen that survives a
// failed start.
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/AcceptServer/CAcceptServer.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <memory>

namespace DadiVorTests
{

using boost::asio::ip::tcp;
using boost::posix_time::seconds;

class AcceptServerTest : public testing::Test
{
protected:
  AcceptServerTest()
  {
    m_PreviousStatistics = kxdadivor::GetAsioStatistics();
    if (!m_PreviousStatistics)
      kxdadivor::SetAsioStatistics(boost::make_shared<kxdadivor::CAsioStatistics>());
    m_Statistics = kxdadivor::GetAsioStatistics();
    m_OpenAtStart = OpenConnections();
    kxdadivor::SetAsioSettings(m_Settings);
    m_Settings->SetInt(L"DoSPreventionConnectLimit", 0);
    m_Settings->SetInt(L"MaxConnectionsTcp", 0);
  }
  ~AcceptServerTest() override
  {
    kxdadivor::CAcceptServer::StopAll();
    kxdadivor::CAcceptServer::ClearAll();
    m_Clients.clear();
    // The server-side connections close after their clients; only then may the statistics
    // they count themselves out of go.
    EXPECT_TRUE(zeliotest::WaitUntil([this] { return OpenConnections() <= m_OpenAtStart; }));
    kxdadivor::SetAsioSettings(boost::shared_ptr<kxdadivor::AsioSettings>());
    kxdadivor::SetAsioStatistics(m_PreviousStatistics);
  }

  int64_t OpenConnections() const
  {
    return m_Statistics->GetGauge(kxdadivor::CAsioStatistics::GetConnectionGauge(kxdadivor::PortIndex_5938));
  }

  boost::shared_ptr<kxdadivor::CAcceptServer> CreateServer()
  {
    kxdadivor::CAcceptServer::Clocks clocks;
    clocks.timerFactory = m_Clock;
    clocks.tickClock = [this]() { return m_Ticks.load(); };
    return kxdadivor::CAcceptServer::CreateAcceptServer(
        boost::asio::ip::make_address("127.0.0.1"), 0, kxdadivor::PortIndex_5938,
        static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp), L"MaxConnectionsTcp",
        kxdadivor::IRemoteSession::InternalStateFactory(), clocks);
  }

  uint64_t IncomingConnects() const { return m_Statistics->GetCounter(5); }

  // Connects and waits until the server has decided about the connection.
  tcp::socket& Connect(uint16_t port)
  {
    const uint64_t before = IncomingConnects();
    m_Clients.push_back(std::make_unique<tcp::socket>(m_Context));
    tcp::socket& socket = *m_Clients.back();
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return IncomingConnects() == before + 1; }));
    return socket;
  }

  // True when the server closed the connection (the read ends) within the bound.
  static bool ClosedByServer(tcp::socket& socket)
  {
    timeval timeout{10, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    char byte;
    boost::system::error_code error;
    socket.read_some(boost::asio::buffer(&byte, 1), error);
    return error == boost::asio::error::eof || error == boost::asio::error::connection_reset;
  }

  bool Refused(uint16_t port)
  {
    tcp::socket socket(m_Context);
    boost::system::error_code error;
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
    return error == boost::asio::error::connection_refused;
  }

  size_t CountLines(const zeliotest::LogCapture& capture, const std::wstring& part) const
  {
    size_t count = 0;
    for (const std::wstring& text : capture.Texts())
      count += text.find(part) != std::wstring::npos ? 1 : 0;
    return count;
  }

  boost::shared_ptr<kxdadivor::CAsioStatistics> m_PreviousStatistics;
  boost::shared_ptr<kxdadivor::CAsioStatistics> m_Statistics;
  int64_t m_OpenAtStart = 0;
  boost::shared_ptr<kxdadivor::AsioSettings> m_Settings = boost::make_shared<kxdadivor::AsioSettings>(L"machine");
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  std::atomic<uint64_t> m_Ticks{1000000};
  boost::asio::io_context m_Context;
  std::vector<std::unique_ptr<tcp::socket>> m_Clients;
};

TEST_F(AcceptServerTest, AnAddressBeyondItsConnectLimitIsRefusedUntilItsWindowIsPurged)
{
  zeliotest::LogCapture capture;
  m_Settings->SetInt(L"DoSPreventionConnectLimit", 3);
  const boost::shared_ptr<kxdadivor::CAcceptServer> server = CreateServer();
  const uint16_t port = server->GetPort();
  ASSERT_NE(port, 0);
  EXPECT_EQ(server->GetDoSInterval(), 300u);

  Connect(port);
  Connect(port);
  for (int i = 3; i <= 6; ++i)
    EXPECT_TRUE(ClosedByServer(Connect(port))) << i;
  const std::wstring rejected = L"CAcceptServer::CheckOverloadAcceptConnection(): Reject connection to 127.0.0.1 "
                                L"because the ip made 3 connects in last 300 seconds (port=" +
                                std::to_wstring(port) + L").";
  EXPECT_TRUE(capture.Contains(rejected));
  // Logged at the first refusal and at every limit-th after it.
  EXPECT_EQ(CountLines(capture, L"Reject connection to 127.0.0.1"), 2u);
  EXPECT_TRUE(capture.ContainsSubstring(L"because the ip made 6 connects"));

  // The window runs out; the next purge forgets the address and a new window starts.
  m_Ticks += 300 * 1000;
  m_Clock->Advance(seconds(5));
  EXPECT_TRUE(zeliotest::WaitUntil([&] {
    Connect(port);
    return CountLines(capture, L"Reject connection to 127.0.0.1") == 2;
  }));
  Connect(port);
  EXPECT_EQ(CountLines(capture, L"Reject connection to 127.0.0.1"), 2u);

  // A limit of 0 is no limit.
  m_Settings->SetInt(L"DoSPreventionConnectLimit", 0);
  EXPECT_EQ(server->GetDoSConnectLimit(), 0u);
  for (int i = 0; i < 4; ++i)
    Connect(port);
  EXPECT_EQ(CountLines(capture, L"Reject connection to 127.0.0.1"), 2u);
}

TEST_F(AcceptServerTest, APortAtItsLimitStopsListeningForASecondAndSurvivesAFailedReopen)
{
  zeliotest::LogCapture capture;
  // The connection being accepted counts itself: two stay open.
  m_Settings->SetInt(L"MaxConnectionsTcp", static_cast<int32_t>(m_OpenAtStart + 3));
  const boost::shared_ptr<kxdadivor::CAcceptServer> server = CreateServer();
  const uint16_t port = server->GetPort();
  tcp::socket& first = Connect(port);
  Connect(port);
  EXPECT_TRUE(ClosedByServer(Connect(port)));
  ASSERT_TRUE(zeliotest::WaitUntil(
      [&] { return capture.Contains(L"Accept-socket closed for " + std::to_wstring(port) + L" port (Error: 0)"); }));
  EXPECT_TRUE(capture.Contains(L"CAcceptServer::HandleAccept(): Too many open connections, Tcp"));
  EXPECT_TRUE(capture.Contains(L"Closing accept-socket for port " + std::to_wstring(port) + L" "));
  EXPECT_TRUE(Refused(port));

  // Somebody else listens on the port meanwhile: the reopen fails, is logged and tried again.
  {
    tcp::acceptor blocker(m_Context);
    blocker.open(tcp::v4());
    blocker.set_option(tcp::acceptor::reuse_address(true));
    blocker.bind(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    blocker.listen();
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return m_Clock->PendingWaitCount() >= 2; }));
    m_Clock->Advance(seconds(1));
    ASSERT_TRUE(
        zeliotest::WaitUntil([&] { return capture.ContainsSubstring(L"::HandleReopenTimer(): Start failed"); }));
  }
  // One client leaves, so the next one fits once the port listens again.
  const int64_t open = OpenConnections();
  first.close();
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return OpenConnections() < open; }));
  capture.Clear();
  const uint64_t connectsBefore = IncomingConnects();
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return m_Clock->PendingWaitCount() >= 2; }));
  m_Clock->Advance(seconds(1));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return !Refused(port); }));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return IncomingConnects() == connectsBefore + 1; }));
  EXPECT_FALSE(capture.ContainsSubstring(L"Too many open connections"));
}

TEST_F(AcceptServerTest, StopCancelsTheAcceptAndPort5936IsRefused)
{
  zeliotest::LogCapture capture;
  const boost::shared_ptr<kxdadivor::CAcceptServer> server = CreateServer();
  kxdadivor::CAcceptServer::Remove(server);
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return capture.Contains(L"CAcceptServer[127.0.0.1:" + std::to_wstring(server->GetPort()) +
                            L"]::HandleAccept(): Accept canceled");
  }));
  EXPECT_TRUE(Refused(server->GetPort()));

  try
  {
    kxdadivor::CAcceptServer::CreateAcceptServer(boost::asio::ip::make_address("127.0.0.1"), 5936,
                                                 kxdadivor::IRemoteSession::InternalStateFactory());
    ADD_FAILURE() << "no exception";
  }
  catch (const kxstd::CException& error)
  {
    EXPECT_STREQ(error.what(), "SSL deactivated");
  }
}

TEST_F(AcceptServerTest, ABindFailureIsReportedToTheCreator)
{
  tcp::acceptor blocker(m_Context, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const uint16_t port = blocker.local_endpoint().port();
  try
  {
    kxdadivor::CAcceptServer::CreateAcceptServer(
        boost::asio::ip::make_address("127.0.0.1"), port, kxdadivor::PortIndex_5938,
        static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp), L"MaxConnectionsTcp",
        kxdadivor::IRemoteSession::InternalStateFactory());
    ADD_FAILURE() << "no exception";
  }
  catch (const kxstd::CException& error)
  {
    EXPECT_EQ(std::string(error.what()).rfind("Accept server could not be started: ", 0), 0u) << error.what();
  }
}

TEST_F(AcceptServerTest, ListensOnTheIPv6LoopbackAlone)
{
  kxdadivor::CAcceptServer::Clocks clocks;
  clocks.timerFactory = m_Clock;
  const boost::shared_ptr<kxdadivor::CAcceptServer> server = kxdadivor::CAcceptServer::CreateAcceptServer(
      boost::asio::ip::make_address("::1"), 0, kxdadivor::PortIndex_5938,
      static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp), L"MaxConnectionsTcp",
      kxdadivor::IRemoteSession::InternalStateFactory(), clocks);
  const uint64_t before = IncomingConnects();
  tcp::socket client(m_Context);
  client.connect(tcp::endpoint(boost::asio::ip::make_address("::1"), server->GetPort()));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return IncomingConnects() == before + 1; }));
  // IPV6_V6ONLY: the IPv4 loopback on the same port is not served.
  EXPECT_TRUE(Refused(server->GetPort()));
}

TEST_F(AcceptServerTest, AStopWhileAnAcceptIsHandledLeavesNoConnectionWaiting)
{
  // The server makes the next waiting connection between handling an accept and arming the next
  // one; a stop exactly there (the session creator is the hook) must not leave that connection
  // registered with no accept to cancel it.
  std::atomic<int> created{0};
  std::atomic<bool> stopped{false};
  kxdadivor::CTcpConnectionBase::SetRemoteSessionCreator(
      [&](const boost::shared_ptr<kxdadivor::ConnectionBase>&, kxdadivor::Direction, kxdadivor::SessionType,
          const kxdadivor::IRemoteSession::InternalStateFactory&) {
        if (++created == 2)
        {
          kxdadivor::CAcceptServer::StopAll();
          stopped = true;
        }
        return boost::shared_ptr<kxdadivor::ICarrier>();
      });
  struct CreatorReset
  {
    ~CreatorReset() { kxdadivor::CTcpConnectionBase::SetRemoteSessionCreator({}); }
  } creatorReset;

  const boost::shared_ptr<kxdadivor::CAcceptServer> server = CreateServer();
  Connect(server->GetPort());
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return stopped.load(); }));
  EXPECT_TRUE(Refused(server->GetPort()));
  // The accepted connection ends with its client; nothing else may stay open.
  m_Clients.clear();
  EXPECT_TRUE(zeliotest::WaitUntil([this] { return OpenConnections() <= m_OpenAtStart; }));
}

TEST(RemoteSessionManager, FindsASessionByConnectionKindAndRouterAddress)
{
  const boost::shared_ptr<FakeRemoteSession> session =
      boost::make_shared<FakeRemoteSession>(kxdadivor::Dir_Incoming, kxdadivor::SessionType_RoutingSession, 901);
  session->m_ConnectionKind = 2;
  session->m_RouterAddress = boost::asio::ip::make_address("198.51.100.4");
  kxdadivor::RemoteSessionManager::AddRemoteSession(session);
  EXPECT_TRUE(kxdadivor::RemoteSessionManager::HasRemoteSessionFromAddress(session->m_RouterAddress, 2));
  EXPECT_FALSE(kxdadivor::RemoteSessionManager::HasRemoteSessionFromAddress(session->m_RouterAddress, 1));
  EXPECT_FALSE(
      kxdadivor::RemoteSessionManager::HasRemoteSessionFromAddress(boost::asio::ip::make_address("198.51.100.5"), 2));
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*session);
  EXPECT_FALSE(kxdadivor::RemoteSessionManager::HasRemoteSessionFromAddress(session->m_RouterAddress, 2));
}

} // namespace DadiVorTests
