// The metrics page: page answers from the request target, and whole requests over loopback
// driven by curl, whose view of the status line, header fields, body and connection reuse is
// compared exactly. Idle time-outs run on the manual clock.

#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/HttpServer/CMetricsHttpConnection.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/TestRoot.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>

#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace MetricsHttpConnectionTests
{

using namespace kxdadivor;
using boost::asio::ip::tcp;
using Page = CMetricsHttpConnection::MetricsPage;

struct ProviderCall
{
  std::string name;
  std::string view;
  boost::optional<std::string> filter;
  std::string format;
};

// Installs a recording provider for one test and removes it again.
class RecordingProvider
{
public:
  explicit RecordingProvider(bool success = true)
  {
    CMetricsHttpConnection::SetMetricsProvider([this, success](const std::string& name, const std::string& view,
                                                               const boost::optional<std::string>& filter,
                                                               const std::string& format) {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Calls.push_back(ProviderCall{name, view, filter, format});
      return std::make_pair(success, success ? "<b>" + name + "</b>" : std::string("no such set"));
    });
  }
  ~RecordingProvider() { CMetricsHttpConnection::SetMetricsProvider({}); }

  std::vector<ProviderCall> Calls() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
  }

private:
  mutable std::mutex m_Mutex;
  std::vector<ProviderCall> m_Calls;
};

TEST(MetricsPage, NamesFormatsAndQuery)
{
  struct Case
  {
    const char* target;
    const char* name;
    const char* view;
    boost::optional<std::string> filter;
    const char* format;
    uint32_t contentType;
  };
  const Case cases[] = {
      {"/metrics/cpu.html?view=summary&filter=a", "cpu", "summary", std::string("a"), "html", HttpContentType_TextHtml},
      {"/metrics/cpu.zlld", "cpu", "", boost::none, "zlld", HttpContentType_ApplicationJson},
      {"/metrics.html", "", "", boost::none, "html", HttpContentType_TextHtml},
      {"/metrics/a.b.prtg", "a.b", "", boost::none, "prtg", HttpContentType_TextXml},
      {"/metrics/x.html?filter=1&filter=2&other=3", "x", "", std::string("2"), "html", HttpContentType_TextHtml},
      {"/metrics/x.html?filter=", "x", "", std::string(), "html", HttpContentType_TextHtml},
  };
  for (const Case& c : cases)
  {
    RecordingProvider provider;
    const Page page = CMetricsHttpConnection::BuildMetricsPage(c.target);
    EXPECT_EQ(200u, page.status) << c.target;
    EXPECT_EQ(c.contentType, page.contentType) << c.target;
    ASSERT_EQ(1u, provider.Calls().size()) << c.target;
    const ProviderCall call = provider.Calls()[0];
    EXPECT_EQ(c.name, call.name) << c.target;
    EXPECT_EQ(c.view, call.view) << c.target;
    EXPECT_EQ(c.filter, call.filter) << c.target;
    EXPECT_EQ(c.format, call.format) << c.target;
  }
}

TEST(MetricsPage, AnswersWithoutTheProvider)
{
  RecordingProvider provider;
  const std::tuple<const char*, uint32_t, const char*> cases[] = {
      {"/metrics/cpu", 200, "Unsupported file extension"},
      {"/metrics/cpu.HTML", 200, "Unsupported file extension"},
      {"/metrics/cpu.", 200, "Unsupported file extension"},
      // A set's name never reads as a path.
      {"/metrics/../../etc/passwd.html", 404, ""},
      {"/metrics/a/b.html", 404, ""},
      {"/metrics/...html", 404, ""},
      {"/metricsX/y.html", 404, ""},
      // "/metrics" only in the fragment: no name can be taken from the path.
      {"/m#/metrics", 404, ""},
  };
  for (const auto& c : cases)
  {
    const Page page = CMetricsHttpConnection::BuildMetricsPage(std::get<0>(c));
    EXPECT_EQ(std::get<1>(c), page.status) << std::get<0>(c);
    EXPECT_EQ(std::get<2>(c), page.text) << std::get<0>(c);
  }
  EXPECT_TRUE(provider.Calls().empty());
}

TEST(MetricsPage, ProviderRefusalAndMissingProvider)
{
  {
    RecordingProvider provider(false);
    const Page page = CMetricsHttpConnection::BuildMetricsPage("/metrics/cpu.html");
    EXPECT_EQ(200u, page.status);
    EXPECT_EQ(static_cast<uint32_t>(HttpContentType_TextPlain), page.contentType);
    EXPECT_EQ("no such set", page.text);
  }
  const Page page = CMetricsHttpConnection::BuildMetricsPage("/metrics/cpu.html");
  EXPECT_EQ(500u, page.status);
  EXPECT_EQ(static_cast<uint32_t>(HttpContentType_TextPlain), page.contentType);
}

// What curl saw: the header lines it received ("< " lines, CR dropped), the body, and whether it
// left the connection open.
struct CurlView
{
  std::vector<std::string> head;
  std::string body;
  bool leftIntact = false;
  std::string log;
};

class MetricsConnectionTest : public ::testing::Test
{
protected:
  ~MetricsConnectionTest() override
  {
    for (const boost::shared_ptr<CMetricsHttpConnection>& connection : m_Connections)
    {
      connection->Close(false);
      zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); });
    }
    m_Timers->RunReady();
  }

  boost::shared_ptr<CMetricsHttpConnection> Accept(tcp::socket* peer = nullptr)
  {
    const auto connection = boost::make_shared<CMetricsHttpConnection>(m_Timers);
    ConnectionManager::AddConnection(connection);
    m_Connections.push_back(connection);
    if (peer)
      peer->connect(m_Acceptor.local_endpoint());
    m_Acceptor.accept(connection->GetSocket());
    connection->HandleAccept();
    return connection;
  }

  // Runs curl with the arguments on the URL path, serving it with one accepted connection.
  CurlView Curl(const std::string& arguments, const std::string& path)
  {
    const std::string bodyFile = zeliotest::TestRoot() + "/body";
    const std::string command = "curl -sv --max-time 20 " + arguments + " -o '" + bodyFile +
                                "' 'http://127.0.0.1:" + std::to_string(m_Acceptor.local_endpoint().port()) + path +
                                "' 2>&1";
    std::future<std::string> output = std::async(std::launch::async, [command] {
      std::string text;
      if (FILE* pipe = ::popen(command.c_str(), "r"))
      {
        char chunk[4096];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
          text.append(chunk, n);
        ::pclose(pipe);
      }
      return text;
    });
    const auto connection = Accept();
    CurlView view;
    view.log = output.get();
    std::istringstream lines(view.log);
    for (std::string line; std::getline(lines, line);)
    {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (line.rfind("< ", 0) == 0)
        view.head.push_back(line.substr(2));
      if (line.find("left intact") != std::string::npos)
        view.leftIntact = true;
    }
    std::ifstream body(bodyFile, std::ios::binary);
    view.body.assign(std::istreambuf_iterator<char>(body), std::istreambuf_iterator<char>());
    return view;
  }

  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::asio::io_context m_PeerIo;
  tcp::acceptor m_Acceptor{m_PeerIo, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)};
  std::vector<boost::shared_ptr<CMetricsHttpConnection>> m_Connections;
};

const std::vector<std::string> NoCache = {"Pragma: no-cache", "Cache-control: no-cache, no-store"};

std::vector<std::string> Head(const std::string& status, std::vector<std::string> fields)
{
  std::vector<std::string> head = {status};
  head.insert(head.end(), NoCache.begin(), NoCache.end());
  head.insert(head.end(), fields.begin(), fields.end());
  head.push_back("");
  return head;
}

TEST_F(MetricsConnectionTest, CurlGetsPagesAndFixedAnswers)
{
  RecordingProvider provider;
  struct Case
  {
    const char* arguments;
    const char* path;
    std::vector<std::string> head;
    std::string body;
    bool leftIntact;
  };
  const Case cases[] = {
      {"", "/metrics/cpu.html?view=summary&filter=a",
       Head("HTTP/1.1 200 OK", {"Content-Type: text/html", "Content-length: 10"}), "<b>cpu</b>", true},
      {"", "/metrics/mem.zlld", Head("HTTP/1.1 200 OK", {"Content-Type: application/json", "Content-length: 10"}),
       "<b>mem</b>", true},
      {"", "/metrics/cpu", Head("HTTP/1.1 200 OK", {"Content-Type: text/plain", "Content-length: 26"}),
       "Unsupported file extension", true},
      {"", "/robots.txt",
       Head("HTTP/1.1 200 OK", {"Content-Type: text/plain", "Connection: close", "Content-length: 30"}),
       "User-agent: *\r\nDisallow: /\r\n\r\n", false},
      {"", "/favicon.ico", Head("HTTP/1.1 404 Not Found", {"Connection: close", "Content-length: 0"}), "", false},
      {"", "/status", Head("HTTP/1.1 404 Not Found", {"Connection: close", "Content-length: 0"}), "", false},
      {"", "/metrics/%2E%2E/x.html", Head("HTTP/1.1 404 Not Found", {"Connection: close", "Content-length: 0"}), "",
       false},
      {"-X POST -d x=1", "/metrics/x.html",
       Head("HTTP/1.1 501 Not Implemented", {"Connection: close", "Content-length: 0"}), "", false},
      {"-H 'Content-Length: -5'", "/metrics/x.html",
       Head("HTTP/1.1 400 Bad Request", {"Connection: close", "Content-length: 0"}), "", false},
      // The page reads no request body: an answer with its head, then the connection ends.
      {"-H 'Content-Length: 2'", "/metrics/cpu.html",
       Head("HTTP/1.1 200 OK", {"Content-Type: text/html", "Connection: close", "Content-length: 10"}), "<b>cpu</b>",
       false},
      {"--http1.0", "/metrics/cpu.prtg",
       Head("HTTP/1.0 200 OK", {"Content-Type: text/xml", "Connection: close", "Content-length: 10"}), "<b>cpu</b>",
       false},
      {"--http1.0 -H 'Connection: keep-alive'", "/metrics/cpu.html",
       Head("HTTP/1.0 200 OK", {"Content-Type: text/html", "Connection: Keep-alive", "Content-length: 10"}),
       "<b>cpu</b>", true},
  };
  for (const Case& c : cases)
  {
    const CurlView view = Curl(c.arguments, c.path);
    EXPECT_EQ(c.head, view.head) << c.path << "\n" << view.log;
    EXPECT_EQ(c.body, view.body) << c.path;
    EXPECT_EQ(c.leftIntact, view.leftIntact) << c.path << "\n" << view.log;
  }
}

TEST_F(MetricsConnectionTest, CurlGetsAnErrorStatusWithoutAProvider)
{
  const CurlView view = Curl("", "/metrics/cpu.html");
  EXPECT_EQ(Head("HTTP/1.1 500 Internal Error", {"Content-Type: text/plain", "Content-length: 19"}), view.head)
      << view.log;
  EXPECT_EQ("No metrics provider", view.body);
}

TEST_F(MetricsConnectionTest, ServesRequestsOneAfterAnotherOnOneConnection)
{
  RecordingProvider provider;
  tcp::socket peer(m_PeerIo);
  const auto connection = Accept(&peer);
  // Two requests in one write: the second is answered without waiting for more bytes.
  const std::string requests = "GET /metrics/a.html HTTP/1.1\r\n\r\nGET /metrics/b.html HTTP/1.1\r\n\r\n";
  boost::asio::write(peer, boost::asio::buffer(requests));
  const std::string answer = "HTTP/1.1 200 OK\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n"
                             "Content-Type: text/html\r\nContent-length: 8\r\n\r\n";
  const std::string expected = answer + "<b>a</b>" + answer + "<b>b</b>";
  std::string received(expected.size(), '\0');
  boost::asio::read(peer, boost::asio::buffer(&received[0], received.size()));
  EXPECT_EQ(expected, received);
  EXPECT_FALSE(connection->IsClosing());
}

TEST_F(MetricsConnectionTest, IdleConnectionClosesAfterFiveSeconds)
{
  tcp::socket peer(m_PeerIo);
  zeliotest::LogCapture log;
  const auto connection = Accept(&peer);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return m_Timers->PendingWaitCount() == 1; }));
  m_Timers->Advance(boost::posix_time::seconds(4));
  EXPECT_FALSE(connection->IsClosing());
  m_Timers->Advance(boost::posix_time::seconds(1));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  EXPECT_TRUE(log.Contains(L"CHttpConnectionBase::HandleTimeOut(): m_RemoteSession or m_ParentCarrier is NULL"));
  boost::system::error_code error;
  char byte = 0;
  peer.read_some(boost::asio::buffer(&byte, 1), error);
  EXPECT_TRUE(error);
}

class TimeoutProbe : public CMetricsHttpConnection
{
public:
  using CMetricsHttpConnection::CMetricsHttpConnection;
  using CMetricsHttpConnection::GetTimeout;
  void SetWriting(bool writing) { m_Writing = writing; }
};

TEST(MetricsConnectionTimeout, FiveSecondsIdleAndTwentyOneWhileWriting)
{
  const auto probe = boost::make_shared<TimeoutProbe>(std::make_shared<zeliotest::ManualDeadlineTimerFactory>());
  EXPECT_EQ(boost::posix_time::seconds(5), probe->GetTimeout());
  probe->SetWriting(true);
  EXPECT_EQ(boost::posix_time::seconds(21), probe->GetTimeout());
}

TEST(MetricsConnectionFactory, AcceptServerMakesThePageForItsProtocol)
{
  const boost::shared_ptr<CTcpConnectionBase> connection = CTcpConnectionBase::CreateConnectionIncoming(
      static_cast<uint32_t>(ConnectionProtocol::HttpMetrics), IRemoteSession::InternalStateFactory());
  ASSERT_TRUE(boost::dynamic_pointer_cast<CMetricsHttpConnection>(connection));
  EXPECT_EQ(static_cast<uint32_t>(ConnectionType::Type_Http), connection->GetType());
  EXPECT_EQ(static_cast<uint64_t>(PortIndex_80), connection->GetPortIndex());
  EXPECT_TRUE(ConnectionManager::FindConnection(connection->GetID()));
  connection->Close(false);
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return !ConnectionManager::FindConnection(connection->GetID()); }));
}

} // namespace MetricsHttpConnectionTests
