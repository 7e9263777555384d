// The shared HTTP server side without a socket: request heads fed into the read buffer,
// header evaluation, and answers as bytes.

#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/HttpServer/CHttpConnectionBase.h"
#include "Core/Network/DadiVor/Tests/FakeCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <gmock/gmock.h>

#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>

#include <string>

namespace HttpConnectionBaseTests
{

using namespace kxdadivor;
using DadiVorTests::FakeCarrier;
using DadiVorTests::FakeRemoteSession;

class TestHttpConnection : public CHttpConnectionBase
{
public:
  explicit TestHttpConnection(std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers)
    : CHttpConnectionBase(static_cast<uint32_t>(2), std::move(timers))
  {
  }

  uint32_t Feed(const std::string& bytes)
  {
    const CmdBufferSequence room = m_ReadBuffer->Prepare(bytes.size());
    boost::asio::buffer_copy(room[0], boost::asio::buffer(bytes));
    m_ReadBuffer->Commit(bytes.size());
    return ParseHttpRequest();
  }

  std::string Left() const
  {
    const auto data = m_ReadBuffer->GetStreambuf().data();
    return std::string(static_cast<const char*>(data.data()), boost::asio::buffer_size(data));
  }

  std::string Build(const std::string& body, uint32_t type, bool closeAfter, uint32_t status,
                    const HttpHeaderFields& extra = {})
  {
    const boost::shared_ptr<ICmdBuffer> buffer =
        BuildHttpResponse(body.data(), body.size(), type, closeAfter, status, extra);
    const auto data = buffer->GetStreambuf().data();
    return std::string(static_cast<const char*>(data.data()), boost::asio::buffer_size(data));
  }

  void Drain() { m_ReadBuffer->Consume(m_ReadBuffer->Size()); }

  uint64_t GetResponseContentLength(uint64_t size) override { return m_Announce ? m_Announce : size; }
  void HandleReadInternal(const boost::shared_ptr<ICmdBuffer>&) override {}

  using CHttpConnectionBase::CheckCarrierType;
  using CHttpConnectionBase::GetSocket;
  using CHttpConnectionBase::HandleTimeOut;
  using CHttpConnectionBase::m_BadRequest;
  using CHttpConnectionBase::m_CloseConnection;
  using CHttpConnectionBase::m_ContentLength;
  using CHttpConnectionBase::m_HttpRequest;
  using CHttpConnectionBase::m_KeepAlive;
  using CHttpConnectionBase::ReadHttpHeader;
  using CHttpConnectionBase::ResetRequest;

  uint64_t m_Announce = 0;
};

class HttpConnectionBaseTest : public ::testing::Test
{
protected:
  std::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Timers =
      std::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<TestHttpConnection> m_Connection = boost::make_shared<TestHttpConnection>(m_Timers);
};

const char Head[] = "HTTP/1.1 200 OK\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n";

TEST_F(HttpConnectionBaseTest, HeadSplitOverReadsLeavesTheBodyInTheBuffer)
{
  EXPECT_EQ(2u, m_Connection->Feed("POST /dout.aspx?s%3D1%26p%3D2 HTTP/1.1\r\nContent-le"));
  EXPECT_EQ(1u, m_Connection->Feed("ngth: 4\r\n\r\nBODYGET"));
  EXPECT_EQ("BODYGET", m_Connection->Left());
  EXPECT_EQ("/dout.aspx?s=1&p=2", m_Connection->m_HttpRequest.uri);
  m_Connection->ReadHttpHeader();
  EXPECT_EQ(4u, m_Connection->m_ContentLength);
}

TEST_F(HttpConnectionBaseTest, RepairsOnlyThreeUpperCaseEscapesOnce)
{
  const std::pair<const char*, const char*> cases[] = {
      {"/a%3Db%26c", "/a=b&c"}, {"/a%3db", "/a%3db"}, {"/%263D", "/&3D"}, {"/%3F%3f%20", "/?%3f%20"}};
  for (const auto& c : cases)
  {
    m_Connection->ResetRequest();
    ASSERT_EQ(1u, m_Connection->Feed(std::string("GET ") + c.first + " HTTP/1.1\n\n")) << c.first;
    EXPECT_EQ(c.second, m_Connection->m_HttpRequest.uri);
  }
}

TEST_F(HttpConnectionBaseTest, ContentLengthValues)
{
  struct Case
  {
    const char* field;
    uint64_t length;
    bool bad;
  };
  const Case cases[] = {{"content-LENGTH: 12", 12, false},
                        {"Content-length: 12x", 7, false},
                        {"Content-length: +12", 12, false},
                        {"Content-length: ", 7, false},
                        {"Content-length: 18446744073709551615", UINT64_MAX, false},
                        {"Content-length: 18446744073709551616", 7, false},
                        // Negative lengths would wrap to a huge body: refused.
                        {"Content-length: -5", 7, true},
                        {"Content-length: -0", 7, true},
                        {"Content-lengthX: 5", 7, false}};
  for (const Case& c : cases)
  {
    m_Connection->ResetRequest();
    m_Connection->m_ContentLength = 7;
    ASSERT_EQ(1u, m_Connection->Feed(std::string("POST / HTTP/1.1\r\n") + c.field + "\r\n\r\n")) << c.field;
    m_Connection->ReadHttpHeader();
    EXPECT_EQ(c.length, m_Connection->m_ContentLength) << c.field;
    EXPECT_EQ(c.bad, m_Connection->m_BadRequest) << c.field;
  }
}

TEST_F(HttpConnectionBaseTest, ResetRequestForgetsTheLastBodyLength)
{
  ASSERT_EQ(1u, m_Connection->Feed("POST / HTTP/1.1\r\nContent-length: 100\r\n\r\n"));
  m_Connection->ReadHttpHeader();
  m_Connection->ResetRequest();
  ASSERT_EQ(1u, m_Connection->Feed("POST / HTTP/1.1\r\n\r\n"));
  m_Connection->ReadHttpHeader();
  EXPECT_EQ(0u, m_Connection->m_ContentLength);
  EXPECT_TRUE(m_Connection->m_HttpRequest.headers.empty());
}

TEST_F(HttpConnectionBaseTest, ConnectionAndUpgradeFields)
{
  struct Case
  {
    const char* fields;
    bool keepAlive;
    bool close;
    const char* upgrade;
  };
  const Case cases[] = {
      {"Connection: Keep-Alive, Upgrade\r\nUpgrade: websocket\r\n", true, false, "websocket"},
      {"upgrade: a\r\nupgrade: b\r\nX-Connection: upgrade\r\n", false, false, "b"},
      {"Upgrade: websocket\r\n", false, false, ""},
      {"X-Connection: close\r\n", false, true, ""},
      {"Connection: close\r\nConnection: keep-alive\r\n", true, false, ""},
  };
  for (const Case& c : cases)
  {
    m_Connection->ResetRequest();
    m_Connection->m_KeepAlive = false;
    m_Connection->m_CloseConnection = false;
    ASSERT_EQ(1u, m_Connection->Feed(std::string("GET / HTTP/1.1\r\n") + c.fields + "\r\n"));
    EXPECT_EQ(c.upgrade, m_Connection->ReadHttpHeader()) << c.fields;
    EXPECT_EQ(c.keepAlive, m_Connection->m_KeepAlive) << c.fields;
    EXPECT_EQ(c.close, m_Connection->m_CloseConnection) << c.fields;
  }
}

TEST_F(HttpConnectionBaseTest, ExpectContinueIsLoggedForPosts)
{
  zeliotest::LogCapture log;
  ASSERT_EQ(1u, m_Connection->Feed("POST / HTTP/1.1\r\nExpect: 100-Continue\r\n\r\n"));
  m_Connection->ReadHttpHeader();
  EXPECT_TRUE(log.Contains(L"CHttpConnection::ReadHttpHeader(): Received Expect: 100-continue from 0.0.0.0"));
}

TEST_F(HttpConnectionBaseTest, AnswerHeads)
{
  m_Connection->m_HttpRequest.http_version_minor = 1;
  EXPECT_EQ(std::string(Head) + "Content-Type: text/html\r\nContent-length: 3\r\n\r\nabc",
            m_Connection->Build("abc", HttpContentType_TextHtml, false, 200));
  EXPECT_EQ("HTTP/1.1 404 Not Found\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n"
            "X-Measure: 1\r\nConnection: close\r\nContent-length: 0\r\n\r\n",
            m_Connection->Build("", HttpContentType_TextPlain, true, 404, {{"X-Measure", "1"}}));
  EXPECT_EQ("HTTP/1.1 500 Internal Error\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n"
            "Content-length: 0\r\n\r\n",
            m_Connection->Build("", HttpContentType_None, false, 299));

  m_Connection->m_HttpRequest.http_version_minor = 0;
  m_Connection->m_CloseConnection = true;
  EXPECT_EQ("HTTP/1.0 200 OK\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n"
            "Content-Type: application/json\r\nConnection: close\r\nContent-length: 2\r\n\r\n{}",
            m_Connection->Build("{}", HttpContentType_ApplicationJson, false, 200));
  m_Connection->m_CloseConnection = false;
  m_Connection->m_KeepAlive = true;
  EXPECT_EQ("HTTP/1.0 204 No Content\r\nPragma: no-cache\r\nCache-control: no-cache, no-store\r\n"
            "Connection: Keep-alive\r\nContent-length: 0\r\n\r\n",
            m_Connection->Build("", HttpContentType_OctetStream, false, 204));
}

TEST_F(HttpConnectionBaseTest, AnnouncedBodyIsCompletedByLaterWritesAndNeverExceeded)
{
  m_Connection->m_HttpRequest.http_version_minor = 1;
  m_Connection->m_Announce = 10;
  EXPECT_EQ(std::string(Head) + "Content-Type: application/octet-stream\r\nContent-length: 10\r\n\r\nabcd",
            m_Connection->Build("abcd", HttpContentType_OctetStream, false, 200));
  EXPECT_EQ(6u, m_Connection->m_ContentLength);
  EXPECT_EQ("efg", m_Connection->Build("efg", HttpContentType_OctetStream, false, 200));
  EXPECT_EQ("hij", m_Connection->Build("hijklm", HttpContentType_OctetStream, false, 200));
  EXPECT_EQ(0u, m_Connection->m_ContentLength);
  m_Connection->m_Announce = 0;
  EXPECT_EQ(std::string(Head) + "Content-Type: text/plain\r\nContent-length: 1\r\n\r\nx",
            m_Connection->Build("x", HttpContentType_TextPlain, false, 200));
}

TEST_F(HttpConnectionBaseTest, UnparsableHeadIsLoggedEscaped)
{
  zeliotest::LogCapture log;
  EXPECT_EQ(2u, m_Connection->Feed("GET /x"));
  EXPECT_EQ(0u, m_Connection->Feed("\x1b[2J\r\nFake: line\\"));
  EXPECT_TRUE(log.Contains(L"CHttpConnection::HandleReadInternal(): Http-Header could not be parsed. RemoteIP: "
                           L"0.0.0.0 Buffer(max 1KiB):\n\\x1B[2J\\r\\nFake: line\\\\"))
      << (log.Texts().empty() ? std::wstring() : log.Texts().back());
  // The parser starts over for the next head.
  m_Connection->Drain();
  m_Connection->ResetRequest();
  EXPECT_EQ(1u, m_Connection->Feed("GET / HTTP/1.1\n\n"));
}

TEST_F(HttpConnectionBaseTest, AcceptsOnlyHttpCarriers)
{
  auto session = boost::make_shared<FakeRemoteSession>(Dir_Incoming, SessionType_Unknown);
  auto carrier = boost::make_shared<FakeCarrier>(session);
  zeliotest::LogCapture log;
  EXPECT_TRUE(m_Connection->CheckCarrierType(boost::shared_ptr<ICarrier>()));
  EXPECT_FALSE(m_Connection->CheckCarrierType(carrier));
  EXPECT_TRUE(log.Contains(L"CHttpConnection[" + std::to_wstring(m_Connection->GetID()) +
                           L"]::CheckCarrierType(): Wrong type " + std::to_wstring(carrier->GetType())));
  EXPECT_TRUE(m_Connection->CheckCarrierType(boost::make_shared<FakeCarrier>(session, 2)));
}

TEST_F(HttpConnectionBaseTest, TimeOutClosesWhatHasNoSessionAndStopsAfterEndSession)
{
  const boost::system::error_code none;
  {
    zeliotest::LogCapture log;
    const auto closed = boost::make_shared<TestHttpConnection>(m_Timers);
    EXPECT_TRUE(closed->HandleTimeOut(none, 5));
    EXPECT_TRUE(log.Contains(L"CHttpConnectionBase::HandleTimeOut(): socket is already closed"));
    EXPECT_TRUE(closed->IsClosing());
  }
  {
    zeliotest::LogCapture log;
    m_Connection->GetSocket().open(boost::asio::ip::tcp::v4());
    EXPECT_TRUE(m_Connection->HandleTimeOut(none, 5));
    EXPECT_TRUE(log.Contains(L"CHttpConnectionBase::HandleTimeOut(): m_RemoteSession or m_ParentCarrier is NULL"));
    EXPECT_TRUE(m_Connection->IsClosing());
  }
  const auto connection = boost::make_shared<TestHttpConnection>(m_Timers);
  connection->GetSocket().open(boost::asio::ip::tcp::v4());
  auto session = boost::make_shared<FakeRemoteSession>(Dir_Incoming, SessionType_Unknown);
  auto carrier = boost::make_shared<FakeCarrier>(session, 2);
  connection->setRemoteSession(carrier);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return connection->GetParentCarrier() == carrier; }));
  // The subclass decides while the carrier has not ended its session.
  EXPECT_FALSE(connection->HandleTimeOut(none, 30));
  EXPECT_FALSE(connection->IsStopping());
  carrier->m_EndSessionSent = true;
  zeliotest::LogCapture log;
  EXPECT_TRUE(connection->HandleTimeOut(none, 30));
  EXPECT_TRUE(log.Contains(L"CHttpConnectionBase[" + std::to_wstring(connection->GetID()) +
                           L"]::HandleTimeOut(): TimeOut (30s) reached and EndSession was already sent. Close "
                           L"Connection."));
  EXPECT_TRUE(zeliotest::WaitUntil([&] { return connection->IsClosing(); }));
  m_Timers->RunReady();
}

} // namespace HttpConnectionBaseTests
