// The libcurl client on its own, over loopback listeners of the test: which way a tunnel request
// goes whatever the environment's proxy variables say, and how requests end when they are
// cancelled or their client goes.

#include "Core/Backend/HttpClient/HttpClientImpl.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <istream>

namespace BackendTests
{

using boost::asio::ip::tcp;
using kxhttp::IHttpRequest;

namespace HttpClientTestsDetail
{

// Runs a request and records how it ended.
struct TunnelRun
{
  TunnelRun(kxhttp::IHttpClient& client, const std::string& host, uint16_t port)
    : request(client.CreateRequest(boost::none))
  {
    kxhttp::HttpRequestCallbacks callbacks;
    callbacks.TransferFinished = [this](bool ok, bool&, const boost::optional<std::string>&) {
      succeeded = ok;
      ++finished;
    };
    request->ConnectTunnel(host, port, callbacks, {"X-Zelio-Test: 1"});
  }

  bool Finished() const
  {
    return zeliotest::WaitUntil([this] { return finished.load() > 0; });
  }

  boost::shared_ptr<IHttpRequest> request;
  std::atomic<int> finished{0};
  std::atomic<bool> succeeded{false};
};

} // namespace HttpClientTestsDetail

using namespace HttpClientTestsDetail;

class HttpClientTest : public ::testing::Test
{
protected:
  HttpClientTest()
  {
    // Proxy settings of the environment must not move the client's requests anywhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      m_Environment.Set(name, "http://127.0.0.1:1");
    m_Options.TimerFactory = m_Timers;
  }

  // Bounded: a request that went elsewhere never arrives.
  bool Accept(tcp::socket& socket)
  {
    bool accepted = false;
    m_Listener.async_accept(socket, [&accepted](const boost::system::error_code& error) { accepted = !error; });
    m_Io.run_for(std::chrono::seconds(10));
    m_Io.restart();
    return accepted;
  }

  std::unique_ptr<kxhttp::HttpClientImpl> Client()
  {
    return std::make_unique<kxhttp::HttpClientImpl>(kxasyncwrapper::GetDefaultIOService(), m_Options);
  }

  zeliotest::EnvironmentGuard m_Environment;
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  kxhttp::HttpClientOptions m_Options;
  boost::asio::io_context m_Io;
  tcp::acceptor m_Listener{m_Io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)};
};

TEST_F(HttpClientTest, WithoutProxyOptionsTheTunnelGoesDirectlyAndHandsOverTheSocket)
{
  const auto client = Client();
  TunnelRun run(*client, "127.0.0.1", m_Listener.local_endpoint().port());
  tcp::socket peer(m_Io);
  ASSERT_TRUE(Accept(peer));
  ASSERT_TRUE(run.Finished());
  EXPECT_TRUE(run.succeeded);
  EXPECT_EQ(run.request->GetTransferResult(), IHttpRequest::TransferResultCompleted);
  kxhttp::TunnelSocket socket = run.request->GetTunnelSocket();
  ASSERT_TRUE(socket.IsValid());
  EXPECT_FALSE(run.request->GetTunnelSocket().IsValid());

  // The handed-over socket is the accepted connection, and stays open without the request.
  tcp::socket taken(m_Io, tcp::v4(), socket.Release());
  run.request.reset();
  boost::asio::write(taken, boost::asio::buffer(std::string("ping")));
  std::string received(4, '\0');
  boost::asio::read(peer, boost::asio::buffer(&received[0], 4));
  EXPECT_EQ(received, "ping");
}

TEST_F(HttpClientTest, AConfiguredProxyGetsTheConnectWithTheExtraHeadersWhateverNoProxySays)
{
  for (const char* name : {"no_proxy", "NO_PROXY"})
    m_Environment.Set(name, "router.example.net,127.0.0.1");
  m_Options.Proxy = kxhelper::ProxyOptions(L"127.0.0.1", m_Listener.local_endpoint().port(), boost::none, boost::none);
  const auto client = Client();
  TunnelRun run(*client, "router.example.net", 443);
  tcp::socket proxy(m_Io);
  ASSERT_TRUE(Accept(proxy));
  boost::asio::streambuf request;
  boost::asio::read_until(proxy, request, "\r\n\r\n");
  std::istream lines(&request);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "CONNECT router.example.net:443 HTTP/1.1\r");
  const std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
  EXPECT_THAT(rest, testing::HasSubstr("X-Zelio-Test: 1\r\n"));

  boost::asio::write(proxy, boost::asio::buffer(std::string("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                                            "Proxy-Authenticate: Basic realm=\"one\"\r\n"
                                                            "Proxy-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n")));
  ASSERT_TRUE(run.Finished());
  EXPECT_FALSE(run.succeeded);
  EXPECT_EQ(run.request->GetResponseCode(), 407);
  EXPECT_THAT(run.request->GetResponseHeader("proxy-authenticate"),
              testing::ElementsAre("Basic realm=\"one\"", "NTLM"));
  EXPECT_FALSE(run.request->GetTunnelSocket().IsValid());
}

TEST_F(HttpClientTest, CancelledRequestsAndThoseOfAGoneClientEndOnceAsCancelled)
{
  // The listener takes connections and never answers: the requests wait.
  m_Options.Proxy = kxhelper::ProxyOptions(L"127.0.0.1", m_Listener.local_endpoint().port(), boost::none, boost::none);
  auto client = Client();
  TunnelRun first(*client, "router.example.net", 443);
  TunnelRun second(*client, "router.example.net", 443);
  TunnelRun third(*client, "router.example.net", 443);
  third.request->Cancel();
  ASSERT_TRUE(third.Finished());
  client->CancelAllRequests();
  ASSERT_TRUE(first.Finished() && second.Finished());
  TunnelRun fourth(*client, "router.example.net", 443);
  client.reset();
  ASSERT_TRUE(fourth.Finished());
  for (const TunnelRun* run : {&first, &second, &third, &fourth})
  {
    EXPECT_FALSE(run->succeeded);
    EXPECT_EQ(run->request->GetTransferResult(), IHttpRequest::TransferResultCancelled);
  }
  // The limits that were still waiting find their requests ended.
  m_Timers->Advance(boost::posix_time::seconds(60));
  EXPECT_FALSE(
      zeliotest::WaitUntil([&] { return fourth.finished > 1 || first.finished > 1; }, std::chrono::milliseconds(100)));
}

} // namespace BackendTests
