// The port-443 connection over a fake HTTP client: what the tunnel request is asked, the socket
// take-over, and the 407 dialog round. Tunnels through a real proxy are tested with the real
// client in the back end's tests.

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"
#include "Core/Network/DadiVor/Tcp/Port443Connection.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeHttpClient.h"
#include "Core/Network/DadiVor/Tests/FakeHttpClientFactory.h"
#include "Core/Network/DadiVor/Tests/FakeHttpRequest.h"
#include "Core/Network/DadiVor/Tests/FakeProxyAuthenticationDialog.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <mutex>
#include <vector>

namespace DadiVorTests
{

using namespace kxdadivor;
using boost::asio::ip::tcp;

namespace Port443ConnectionTestsDetail
{

struct ConnectOutcomes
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

  mutable std::mutex mutex;
  std::vector<ConnectResult> results;
};

const kxhelper::ProxyOptions ProxyWithoutCredentials(L"10.9.8.7", 3128, boost::none, boost::none);
const kxhelper::ProxyOptions ProxyWithCredentials(L"10.9.8.7", 3128, std::wstring(L"alice"), std::wstring(L"s3cret"));
const std::string BasicChallenge = "Basic realm=\"corp\"";

} // namespace Port443ConnectionTestsDetail

using namespace Port443ConnectionTestsDetail;

class Port443ConnectionTest : public ::testing::Test
{
protected:
  ~Port443ConnectionTest() override
  {
    for (const auto& connection : m_Connections)
      connection->Close(false);
    for (const auto& connection : m_Connections)
      zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); });
    m_Timers->RunReady();
  }

  boost::shared_ptr<Port443Connection> Connect(const std::string& host, uint16_t port,
                                               const boost::optional<kxhelper::ProxyOptions>& proxy, int limit = 5)
  {
    auto session = boost::make_shared<FakeRemoteSession>(Dir_Outgoing, SessionType_KeepAliveConnection);
    m_Carrier = boost::make_shared<FakeCarrier>(session);
    const auto connection = boost::make_shared<Port443Connection>(m_Timers);
    connection->setRemoteSession(m_Carrier);
    ConnectionManager::AddConnection(connection);
    m_Connections.push_back(connection);
    connection->Connect(
        host, port, proxy, [this](ConnectResult result) { m_Results.Add(result); }, limit);
    return connection;
  }

  // The client of connect number index and its request number count, once started.
  boost::shared_ptr<FakeHttpRequest> Request(std::size_t count, std::size_t client = 0)
  {
    boost::shared_ptr<FakeHttpRequest> request;
    EXPECT_TRUE(zeliotest::WaitUntil([&] {
      const auto clients = m_Factory->Clients();
      return clients.size() > client && (request = clients[client]->Started(count));
    }));
    return request;
  }

  bool WaitForResults(std::size_t count)
  {
    return zeliotest::WaitUntil([&] { return m_Results.Get().size() == count; });
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  FakeHttpClientFactory::Installed m_Factory;
  boost::shared_ptr<FakeCarrier> m_Carrier;
  ConnectOutcomes m_Results;
  std::vector<boost::shared_ptr<Port443Connection>> m_Connections;
};

TEST_F(Port443ConnectionTest, TunnelsToPort443OfTheHostWithTheCallersLimitAndProxy)
{
  struct Row
  {
    std::string host;
    uint16_t port;
    boost::optional<kxhelper::ProxyOptions> proxy;
    int limit;
    std::string tunnelHost;
  };
  const Row rows[] = {
      {"router7.example.net", 5938, boost::none, 5, "router7.example.net"},
      {"10.1.2.3", 443, ProxyWithoutCredentials, 12, "10.1.2.3"},
      {"::1", 5938, ProxyWithoutCredentials, 5, "[::1]"},
      {"2001:db8::5", 80, boost::none, 1, "[2001:db8::5]"},
  };
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
  {
    const Row& row = rows[i];
    SCOPED_TRACE(row.host);
    const auto connection = Connect(row.host, row.port, row.proxy, row.limit);
    const auto request = Request(1, i);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Host(), row.tunnelHost);
    EXPECT_EQ(request->Port(), 443);
    const kxhttp::HttpClientOptions options = m_Factory->Clients()[i]->Options();
    EXPECT_EQ(options.ConnectTimeout, std::chrono::seconds(row.limit));
    EXPECT_TRUE(options.Proxy == row.proxy);
    EXPECT_EQ(options.TimerFactory, m_Timers);
    EXPECT_EQ(connection->GetType(), static_cast<uint32_t>(ConnectionType::Type_Tcp));
    EXPECT_EQ(connection->GetPort(), 443);
    EXPECT_TRUE(connection->IsPort443());
  }
  // No resolver and no connect timer of the TCP base: nothing waits on the clock.
  EXPECT_EQ(m_Timers->PendingWaitCount(), 0u);
}

TEST_F(Port443ConnectionTest, TakesOverTheTunnelSocketAndReleasesClientAndRequest)
{
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  tcp::socket tunnelEnd(io);
  tunnelEnd.connect(acceptor.local_endpoint());
  tcp::socket peer(io);
  acceptor.accept(peer);

  const auto connection = Connect("router.example.net", 5938, ProxyWithoutCredentials);
  boost::weak_ptr<FakeHttpRequest> request = Request(1);
  boost::weak_ptr<FakeHttpClient> client = m_Factory->Clients().at(0);
  request.lock()->FinishWithSocket(kxhttp::TunnelSocket(tunnelEnd.release()));
  ASSERT_TRUE(WaitForResults(1));
  EXPECT_EQ(m_Results.Get().at(0), ConnectResult::Connected);
  EXPECT_FALSE(connection->IsClosing());

  connection->StartRead();
  const std::string toPeer = "over the tunnel";
  std::atomic<bool> sent{false};
  connection->SendData(boost::make_shared<CmdBufferImpl>(toPeer.data(), toPeer.size()),
                       [&sent](const boost::system::error_code& error) { sent = !error; });
  std::string received(toPeer.size(), '\0');
  boost::asio::read(peer, boost::asio::buffer(&received[0], received.size()));
  EXPECT_EQ(received, toPeer);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return sent.load(); }));
  boost::asio::write(peer, boost::asio::buffer(std::string("and back")));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return m_Carrier->Received() == "and back"; }));

  // The endpoints are not read from the taken-over socket.
  EXPECT_EQ(connection->GetLocalPort(), 0);
  // Only the factory's list still holds them.
  EXPECT_EQ(client.use_count(), 1);
  EXPECT_EQ(request.use_count(), 1);
}

TEST_F(Port443ConnectionTest, ProxyAuthenticationAsksTheDialogAndRetriesOnTheSameClient)
{
  zeliotest::LogCapture log;
  FakeProxyAuthenticationDialog dialog;
  const auto connection = Connect("router.example.net", 5938, ProxyWithoutCredentials);
  Request(1)->FinishWithStatus(
      407, {{"Via", "1.1 proxy"}, {"proxy-authenticate", BasicChallenge}, {"Proxy-Authenticate", "NTLM"}});
  ASSERT_TRUE(dialog.WaitForQuestions(1));
  EXPECT_EQ(dialog.Questions().at(0), L"Basic realm=\"corp\"");
  EXPECT_TRUE(log.Contains(L"Port443Connection::RequestFinishedCallback: proxy authentication failed, "
                           L"Proxy-Authenticate='Basic realm=\"corp\"'"));

  // Credentials given: a second request on the same client, with them.
  dialog.Answer(0, true, ProxyWithCredentials);
  const auto second = Request(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(m_Factory->Clients().size(), 1u);
  EXPECT_TRUE(m_Factory->Clients().at(0)->ProxyChanges() ==
              (std::vector<boost::optional<kxhelper::ProxyOptions>>{ProxyWithCredentials}));
  EXPECT_EQ(second->Host(), "router.example.net");
  EXPECT_TRUE(m_Results.Get().empty());

  // Refused again, and the user cancels: the connect fails and the connection closes.
  second->FinishWithStatus(407, {{"Proxy-Authenticate", BasicChallenge}});
  ASSERT_TRUE(dialog.WaitForQuestions(2));
  dialog.Answer(1, false);
  ASSERT_TRUE(WaitForResults(1));
  EXPECT_EQ(m_Results.Get().at(0), ConnectResult::Failed);
  // The result is posted before the line is written.
  EXPECT_TRUE(zeliotest::WaitUntil([&] {
    return log.Contains(L"CTcpConnectionBase[" + std::to_wstring(connection->GetID()) +
                        L"]::CallConnectHandler: connect failed, closing connection");
  }));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_EQ(m_Factory->Clients().at(0)->Requests().size(), 2u);
}

TEST_F(Port443ConnectionTest, FailuresEndTheConnectAtOnceWithoutAskingOrWaiting)
{
  struct Row
  {
    int status;
    bool dialogInstalled;
    std::wstring line;
  };
  const Row rows[] = {
      {502, true, L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = 502"},
      {0, true, L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = 0"},
      // Nobody can answer the 407: the connect must not wait for good.
      {407, false,
       L"Port443Connection::RequestFinishedCallback: proxy authentication required, but no proxy authentication "
       L"dialog is installed; connect failed"},
  };
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
  {
    const Row& row = rows[i];
    SCOPED_TRACE(row.status);
    zeliotest::LogCapture log;
    m_Results.results.clear();
    std::unique_ptr<FakeProxyAuthenticationDialog> dialog;
    if (row.dialogInstalled)
      dialog = std::make_unique<FakeProxyAuthenticationDialog>();
    const auto connection = Connect("router.example.net", 5938, ProxyWithoutCredentials);
    Request(1, i)->FinishWithStatus(row.status, {{"Proxy-Authenticate", BasicChallenge}});
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(m_Results.Get().at(0), ConnectResult::Failed);
    EXPECT_TRUE(log.Contains(row.line));
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
    if (dialog)
    {
      EXPECT_TRUE(dialog->Questions().empty());
    }
  }
}

TEST_F(Port443ConnectionTest, ClosingCancelsTheRequestAndDropsALateAnswer)
{
  FakeProxyAuthenticationDialog dialog;
  {
    // Closed while the tunnel request runs.
    const auto connection = Connect("router.example.net", 5938, boost::none);
    const auto request = Request(1);
    connection->Close(false);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return request->Cancelled(); }));
  }
  {
    // Closed while the dialog is open; the user answers afterwards.
    const auto connection = Connect("router.example.net", 5938, ProxyWithoutCredentials);
    Request(1, 1)->FinishWithStatus(407, {{"Proxy-Authenticate", BasicChallenge}});
    ASSERT_TRUE(dialog.WaitForQuestions(1));
    connection->Close(false);
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); }));
    EXPECT_TRUE(dialog.Answer(0, true, ProxyWithCredentials));
    const auto client = m_Factory->Clients().at(1);
    EXPECT_FALSE(zeliotest::WaitUntil([&] { return client->Requests().size() > 1; }, std::chrono::milliseconds(200)));
    EXPECT_TRUE(client->ProxyChanges().empty());
  }
  EXPECT_TRUE(m_Results.Get().empty());
}

TEST(Port443ConnectionFactory, OutgoingPort443IsTunnelledAndIncomingIsPlain)
{
  const IRemoteSession::InternalStateFactory factory;
  const auto outgoing = CTcpConnectionBase::CreateConnectionOutgoing(4, SessionType_KeepAliveConnection, factory);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Port443Connection>(outgoing));
  EXPECT_EQ(outgoing->GetPortIndex(), 1u);
  const auto incoming = CTcpConnectionBase::CreateConnectionIncoming(4, factory);
  EXPECT_FALSE(boost::dynamic_pointer_cast<Port443Connection>(incoming));
  outgoing->Close(false);
  incoming->Close(false);
  EXPECT_TRUE(zeliotest::WaitUntil([&] {
    return !ConnectionManager::FindConnection(outgoing->GetID()) &&
           !ConnectionManager::FindConnection(incoming->GetID());
  }));
}

} // namespace DadiVorTests
