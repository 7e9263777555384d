// Port-443 connections through the libcurl client against real counterparts: Debian's tinyproxy
// (open, with BasicAuth, and in front of a dead upstream proxy) and a server of the test on port
// 443, each test inside a private network namespace of its own so that nothing touches the host.

#include "Core/Backend/HttpClient/HttpClientFactoryImpl.h"
#include "Core/Backend/Tests/TinyProxy.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/HttpClient/HttpClient.h"
#include "Core/Network/DadiVor/Tcp/Port443Connection.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeProxyAuthenticationDialog.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/OwnNetworkNamespace.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <mutex>
#include <vector>

namespace BackendTests
{

using namespace kxdadivor;
using boost::asio::ip::tcp;
using DadiVorTests::FakeCarrier;
using DadiVorTests::FakeProxyAuthenticationDialog;
using DadiVorTests::FakeRemoteSession;

namespace Port443TunnelTestsDetail
{

const std::pair<std::string, std::string> Account = {"alice", "s3cret"};

kxhelper::ProxyOptions ProxyAt(uint16_t port, const boost::optional<std::wstring>& user = boost::none,
                               const boost::optional<std::wstring>& password = boost::none)
{
  return kxhelper::ProxyOptions(L"127.0.0.1", port, user, password);
}

} // namespace Port443TunnelTestsDetail

using namespace Port443TunnelTestsDetail;

class Port443TunnelTest : public ::testing::Test
{
protected:
  Port443TunnelTest() { kxhttp::HttpClient::SetFactory(std::make_shared<kxhttp::HttpClientFactoryImpl>()); }

  ~Port443TunnelTest() override
  {
    for (const auto& connection : m_Connections)
      connection->Close(false);
    for (const auto& connection : m_Connections)
      zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); });
    m_Timers->RunReady();
    kxhttp::HttpClient::SetFactory({});
  }

  boost::shared_ptr<Port443Connection> Connect(const std::string& host,
                                               const boost::optional<kxhelper::ProxyOptions>& proxy)
  {
    auto session = boost::make_shared<FakeRemoteSession>(Dir_Outgoing, SessionType_KeepAliveConnection);
    m_Carrier = boost::make_shared<FakeCarrier>(session);
    const auto connection = boost::make_shared<Port443Connection>(m_Timers);
    connection->setRemoteSession(m_Carrier);
    ConnectionManager::AddConnection(connection);
    m_Connections.push_back(connection);
    // Port 5938 asked for: the tunnel still goes to 443.
    connection->Connect(
        host, 5938, proxy, [this](ConnectResult result) { Add(result); }, 5);
    return connection;
  }

  void Add(ConnectResult result)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Results.push_back(result);
  }

  std::vector<ConnectResult> Results() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Results;
  }

  // The next connect result, waited for.
  ConnectResult Await(std::size_t count)
  {
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return Results().size() >= count; }));
    const auto results = Results();
    return results.size() >= count ? results[count - 1] : ConnectResult::Failed;
  }

  // The server on port 443 takes the tunnelled connection; bytes go both ways.
  void ExpectBytesBothWays(tcp::acceptor& server, const boost::shared_ptr<Port443Connection>& connection)
  {
    tcp::socket peer(m_Io);
    server.accept(peer);
    connection->StartRead();
    const std::string hello = "hello through the tunnel";
    connection->SendData(boost::make_shared<CmdBufferImpl>(hello.data(), hello.size()),
                         [](const boost::system::error_code&) {});
    std::string received(hello.size(), '\0');
    boost::asio::read(peer, boost::asio::buffer(&received[0], received.size()));
    EXPECT_EQ(received, hello);
    boost::asio::write(peer, boost::asio::buffer(std::string("and back")));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->Received() == "and back"; }));
  }

  tcp::acceptor Listen443(const boost::asio::ip::address& address)
  {
    tcp::acceptor acceptor(m_Io);
    acceptor.open(tcp::endpoint(address, 443).protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(tcp::endpoint(address, 443));
    acceptor.listen();
    return acceptor;
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::asio::io_context m_Io;
  boost::shared_ptr<FakeCarrier> m_Carrier;
  mutable std::mutex m_Mutex;
  std::vector<ConnectResult> m_Results;
  std::vector<boost::shared_ptr<Port443Connection>> m_Connections;
};

TEST_F(Port443TunnelTest, TunnelsDirectlyAndThroughAnOpenProxy)
{
  ZELIOTEST_IN_OWN_NETWORK_NAMESPACE();
  tcp::acceptor server = Listen443(boost::asio::ip::address_v4::loopback());
  TinyProxy proxy(TinyProxy::Config{});
  ASSERT_NE(proxy.Port(), 0);

  std::size_t connects = 0;
  for (const bool throughProxy : {false, true})
  {
    SCOPED_TRACE(throughProxy);
    const auto connection =
        Connect("127.0.0.1", throughProxy ? boost::make_optional(ProxyAt(proxy.Port())) : boost::none);
    ASSERT_EQ(Await(++connects), ConnectResult::Connected);
    ExpectBytesBothWays(server, connection);
  }
  EXPECT_THAT(proxy.Log(), testing::HasSubstr("CONNECT 127.0.0.1:443"));

  // An IPv6 literal goes in brackets.
  boost::system::error_code error;
  tcp::acceptor v6(m_Io);
  v6.open(tcp::v6(), error);
  if (!error)
    v6.bind(tcp::endpoint(boost::asio::ip::address_v6::loopback(), 443), error);
  if (error)
    return; // no IPv6 loopback in this namespace
  v6.listen();
  const auto connection = Connect("::1", boost::none);
  ASSERT_EQ(Await(++connects), ConnectResult::Connected);
  ExpectBytesBothWays(v6, connection);
}

TEST_F(Port443TunnelTest, ProxyAuthenticationGoesThroughTheDialog)
{
  ZELIOTEST_IN_OWN_NETWORK_NAMESPACE();
  tcp::acceptor server = Listen443(boost::asio::ip::address_v4::loopback());
  TinyProxy proxy(TinyProxy::Config{Account, boost::none});
  ASSERT_NE(proxy.Port(), 0);
  zeliotest::LogCapture log;
  FakeProxyAuthenticationDialog dialog;

  // Asked for credentials, the user gives a wrong password: tinyproxy answers that with 401, and
  // the connect fails without asking again.
  const auto wrong = Connect("127.0.0.1", ProxyAt(proxy.Port()));
  ASSERT_TRUE(dialog.WaitForQuestions(1));
  EXPECT_EQ(dialog.Questions().at(0), L"Basic realm=\"Tinyproxy\"");
  EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: proxy authentication failed, "
                           L"Proxy-Authenticate='Basic realm=\"Tinyproxy\"'"));
  dialog.Answer(0, true, ProxyAt(proxy.Port(), std::wstring(L"alice"), std::wstring(L"wrong")));
  EXPECT_EQ(Await(1), ConnectResult::Failed);
  EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = 401"));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return wrong->IsClosing(); }));

  // The right password: the tunnel is up.
  const auto connection = Connect("127.0.0.1", ProxyAt(proxy.Port()));
  ASSERT_TRUE(dialog.WaitForQuestions(2));
  dialog.Answer(1, true, ProxyAt(proxy.Port(), std::wstring(L"alice"), std::wstring(L"s3cret")));
  ASSERT_EQ(Await(2), ConnectResult::Connected);
  ExpectBytesBothWays(server, connection);

  // Cancelled: the connect fails and the connection closes.
  const auto cancelled = Connect("127.0.0.1", ProxyAt(proxy.Port()));
  ASSERT_TRUE(dialog.WaitForQuestions(3));
  dialog.Answer(2, false);
  EXPECT_EQ(Await(3), ConnectResult::Failed);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return cancelled->IsClosing(); }));
  EXPECT_EQ(dialog.Questions().size(), 3u);
}

TEST_F(Port443TunnelTest, ProxyErrorsFailTheConnectWithoutWaiting)
{
  ZELIOTEST_IN_OWN_NETWORK_NAMESPACE();
  tcp::acceptor server = Listen443(boost::asio::ip::address_v4::loopback());
  // tinyproxy answers 502 when its upstream proxy cannot be reached (nothing listens on port 9).
  TinyProxy badGateway(TinyProxy::Config{boost::none, std::string("127.0.0.1:9")});
  TinyProxy withAuth(TinyProxy::Config{Account, boost::none});
  ASSERT_NE(badGateway.Port(), 0);
  ASSERT_NE(withAuth.Port(), 0);

  {
    zeliotest::LogCapture log;
    FakeProxyAuthenticationDialog dialog;
    Connect("127.0.0.1", ProxyAt(badGateway.Port()));
    EXPECT_EQ(Await(1), ConnectResult::Failed);
    EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = 502"));
    EXPECT_TRUE(dialog.Questions().empty());
  }
  {
    // A 407 with no dialog to ask fails at once instead of leaving the connect open.
    zeliotest::LogCapture log;
    const auto connection = Connect("127.0.0.1", ProxyAt(withAuth.Port()));
    EXPECT_EQ(Await(2), ConnectResult::Failed);
    EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: proxy authentication required, but no "
                             L"proxy authentication dialog is installed; connect failed"));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  }
}

TEST_F(Port443TunnelTest, ConnectLimitRunsOnTheTimerFactory)
{
  // A proxy that takes the connection and never answers the CONNECT.
  tcp::acceptor silent(m_Io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  zeliotest::LogCapture log;
  Connect("127.0.0.1", ProxyAt(silent.local_endpoint().port()));
  tcp::socket held(m_Io);
  silent.accept(held);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return m_Timers->PendingWaitCount() == 1; }));
  m_Timers->Advance(boost::posix_time::seconds(4));
  EXPECT_FALSE(zeliotest::WaitUntil([&] { return !Results().empty(); }, std::chrono::milliseconds(100)));
  m_Timers->Advance(boost::posix_time::seconds(1));
  EXPECT_EQ(Await(1), ConnectResult::Failed);
  EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = 0"));
}

} // namespace BackendTests
