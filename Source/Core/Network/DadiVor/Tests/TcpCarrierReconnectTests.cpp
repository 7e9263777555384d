// The reconnect of a lost TCP connection over real loopback connections: the outgoing side opens
// a new connection, the accepting side moves it onto the waiting carrier, and both resend what the
// other has not confirmed. Every wait runs on the manual clock.
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"
#include "Core/Network/DadiVor/Tests/TcpCarrierTestSupport.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace DadiVorTests
{

namespace TcpCarrierReconnectTestsDetail
{

using boost::asio::ip::tcp;
using boost::posix_time::milliseconds;
using boost::posix_time::seconds;

std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>
ConnectionClock(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
{
  return std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>(clock.get(),
                                                                [clock](kxasyncwrapper::IDeadlineTimerFactory*) {});
}

boost::shared_ptr<kxdadivor::CTcpConnection>
NewConnection(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock)
{
  return boost::make_shared<kxdadivor::CTcpConnection>(
      kxdadivor::PortIndex_5938, static_cast<uint32_t>(kxdadivor::ConnectionProtocol::Tcp), ConnectionClock(clock));
}

// One side of a session: its fake session and its TCP carrier.
struct Side
{
  Side(kxdadivor::Direction direction, const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock,
       uint32_t reconnectID, uint16_t key)
    : session(
          boost::make_shared<FakeRemoteSession>(direction, kxdadivor::SessionType_RoutingSession, NextSessionNumber()))
  {
    session->SetFeatureFlags(4);
    session->SetSessionID(reconnectID, key);
    carrier = kxdadivor::TcpCarrier::Create(session, clock);
    session->SetCarrier(carrier);
  }
  ~Side() { session->SetCarrier(boost::shared_ptr<kxdadivor::Carrier>()); }

  void Attach(const boost::shared_ptr<kxdadivor::CTcpConnection>& connection)
  {
    connection->setRemoteSession(carrier);
    carrier->AddConnection(connection, 65536);
    kxdadivor::ConnectionManager::AddConnection(connection);
  }

  // The indices carried by the CMD_DATA commands received, in arrival order.
  std::vector<uint32_t> DataIndices() const
  {
    std::vector<uint32_t> indices;
    for (const FakeRemoteSession::Received& received : session->GetReceived())
    {
      if (received.type != kxhelper::CMD_DATA)
        continue;
      kxhelper::ByteReader reader(received.payload.data(), received.payload.size());
      uint32_t index = 0;
      if (reader.Read(index))
        indices.push_back(index);
    }
    return indices;
  }

  void SendData(uint32_t index)
  {
    std::vector<unsigned char> payload;
    kxhelper::ByteWriter writer(payload);
    writer.Write<uint32_t>(index);
    payload.resize(4 + (index % 7) * 97, static_cast<unsigned char>(index));
    carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_DATA, payload.data(), payload.size()), {}, {});
  }

  boost::shared_ptr<FakeRemoteSession> session;
  boost::shared_ptr<kxdadivor::TcpCarrier> carrier;
};

// A listening socket on the loopback interface whose accepts run on their own thread.
class Listener
{
public:
  using Accepted = std::function<void(const boost::shared_ptr<kxdadivor::CTcpConnection>&)>;

  Listener(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock, Accepted accepted,
           const char* address = "127.0.0.1", uint16_t port = 0)
    : m_Clock(clock)
    , m_Accepted(std::move(accepted))
    , m_Work(boost::asio::make_work_guard(m_Context))
    , m_Acceptor(m_Context, tcp::endpoint(boost::asio::ip::make_address(address), port))
    , m_Port(m_Acceptor.local_endpoint().port())
  {
    Accept();
    m_Thread = std::thread([this]() { m_Context.run(); });
  }
  ~Listener() { Stop(); }
  // Closes the listening socket; the connection waiting for the next accept goes with it.
  void Stop()
  {
    if (!m_Thread.joinable())
      return;
    boost::asio::post(m_Context, [this]() { m_Acceptor.close(); });
    m_Work.reset();
    m_Thread.join();
  }
  uint16_t Port() const { return m_Port; }

private:
  void Accept()
  {
    const boost::shared_ptr<kxdadivor::CTcpConnection> connection = NewConnection(m_Clock);
    m_Acceptor.async_accept(connection->GetSocket(), [this, connection](const boost::system::error_code& error) {
      if (error)
        return;
      m_Accepted(connection);
      connection->HandleAccept();
      Accept();
    });
  }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> m_Clock;
  Accepted m_Accepted;
  boost::asio::io_context m_Context;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_Work;
  tcp::acceptor m_Acceptor;
  uint16_t m_Port;
  std::thread m_Thread;
};

uint32_t NextID()
{
  static std::atomic<uint32_t> next{40000000};
  return ++next;
}

// After the carriers ended: their connections stop gracefully and close when the peer has
// closed too, or when the 12-second guard on the manual clock runs out.
bool AllConnectionsClosed(const boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory>& clock, size_t before)
{
  clock->Advance(seconds(kxdadivor::ConnectionBase::ShutdownTimeoutSeconds + 1));
  const bool closed =
      zeliotest::WaitUntil([&] { return kxdadivor::ConnectionManager::GetConnectionCount() <= before; });
  // Cancelled waits of the closed connections complete now, releasing what they hold.
  clock->RunReady();
  return closed;
}

bool IsSequence(const std::vector<uint32_t>& indices, uint32_t count)
{
  if (indices.size() != count)
    return false;
  for (uint32_t i = 0; i < count; ++i)
    if (indices[i] != i)
      return false;
  return true;
}

} // namespace TcpCarrierReconnectTestsDetail

using namespace TcpCarrierReconnectTestsDetail;

TEST(TcpCarrierReconnect, NothingIsLostOrDoubledWhenTheConnectionBreaksMidStream)
{
  const size_t connectionsBefore = kxdadivor::ConnectionManager::GetConnectionCount();
  const auto clock = boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  const uint32_t id = NextID();
  Side outgoing(kxdadivor::Dir_Outgoing, clock, id, 0x5A5A);
  Side incoming(kxdadivor::Dir_Incoming, clock, id, 0x5A5A);
  kxdadivor::RemoteSessionManager::AddRemoteSession(incoming.session);

  // The first accepted connection belongs to the incoming side; every later one gets a session
  // and carrier of its own, as the accept server gives them, until a reconnect request moves it.
  std::mutex mutex;
  std::vector<std::unique_ptr<Side>> temporary;
  boost::shared_ptr<kxdadivor::CTcpConnection> firstAccepted;
  Listener listener(clock, [&](const boost::shared_ptr<kxdadivor::CTcpConnection>& connection) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!firstAccepted)
    {
      firstAccepted = connection;
      incoming.Attach(connection);
      return;
    }
    temporary.push_back(std::make_unique<Side>(kxdadivor::Dir_Incoming, clock, 0, 0));
    temporary.back()->Attach(connection);
  });

  const boost::shared_ptr<kxdadivor::CTcpConnection> first = NewConnection(clock);
  outgoing.Attach(first);
  std::atomic<int> connected{0};
  first->Connect(
      "127.0.0.1", listener.Port(), boost::none,
      [&connected](kxdadivor::ConnectResult result) {
        if (result == kxdadivor::ConnectResult::Connected)
          ++connected;
      },
      5);
  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return connected == 1 && firstAccepted;
  }));
  outgoing.carrier->StartRead();

  constexpr uint32_t Count = 3000;
  for (uint32_t i = 0; i < Count / 2; ++i)
  {
    outgoing.SendData(i);
    incoming.SendData(i);
  }
  // Cut the connection while commands of both directions are on their way.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return incoming.DataIndices().size() >= 100; }));
  firstAccepted->Close(false);
  for (uint32_t i = Count / 2; i < Count; ++i)
  {
    outgoing.SendData(i);
    incoming.SendData(i);
  }

  ASSERT_TRUE(zeliotest::WaitUntil([&] {
    return incoming.DataIndices().size() >= Count && outgoing.DataIndices().size() >= Count;
  })) << incoming.DataIndices().size()
      << " " << outgoing.DataIndices().size();
  EXPECT_TRUE(IsSequence(incoming.DataIndices(), Count));
  EXPECT_TRUE(IsSequence(outgoing.DataIndices(), Count));
  EXPECT_EQ(outgoing.carrier->GetTotalReconnectCount(), 1u);
  EXPECT_EQ(incoming.carrier->GetTotalReconnectCount(), 1u);
  EXPECT_FALSE(outgoing.carrier->IsReconnecting());
  EXPECT_FALSE(incoming.carrier->IsReconnecting());
  EXPECT_EQ(outgoing.session->GetHandler().reconnectSucceeded, 1);
  EXPECT_EQ(incoming.session->GetHandler().reconnectAnswered, 1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(temporary.size(), 1u);
    // The session that received the request gave its connection away and ended.
    EXPECT_TRUE(zeliotest::WaitUntil([&] { return temporary[0]->session->GetEndedCount() == 1; }));
  }
  EXPECT_EQ(outgoing.session->GetEndedCount(), 0u);
  EXPECT_EQ(incoming.session->GetEndedCount(), 0u);

  // A clean end over the new connection.
  outgoing.carrier->StopCarrier(1);
  for (const Side* side : {&outgoing, &incoming})
  {
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return side->session->GetEndedCount() == 1; }));
    EXPECT_TRUE(side->session->GetEnded()[0].state->GetShutdownGracefully());
    EXPECT_EQ(side->session->GetEnded()[0].state->GetReconnectCount(), 1u);
  }
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*incoming.session);
  listener.Stop();
  EXPECT_TRUE(AllConnectionsClosed(clock, connectionsBefore));
}

TEST(TcpCarrierReconnect, AttemptsAreSpacedZeroOneFourFiveSecondsAndStopAfterTwentyThree)
{
  const size_t connectionsBefore = kxdadivor::ConnectionManager::GetConnectionCount();
  const auto clock = boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  Side outgoing(kxdadivor::Dir_Outgoing, clock, NextID(), 1);
  boost::asio::io_context context;
  tcp::acceptor acceptor(context, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const uint16_t port = acceptor.local_endpoint().port();

  const boost::shared_ptr<kxdadivor::CTcpConnection> first = NewConnection(clock);
  outgoing.Attach(first);
  std::atomic<int> connected{0};
  first->Connect(
      "127.0.0.1", port, boost::none,
      [&connected](kxdadivor::ConnectResult result) {
        if (result == kxdadivor::ConnectResult::Connected)
          ++connected;
      },
      5);
  tcp::socket peer(context);
  acceptor.accept(peer);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return connected == 1; }));
  outgoing.carrier->StartRead();
  // Nobody listens any more: every attempt is refused at once. A bound socket that does not listen
  // keeps the port, so that no other test's listener can take it and answer an attempt.
  acceptor.close();
  tcp::socket blocker(context, tcp::v4());
  blocker.set_option(boost::asio::socket_base::reuse_address(true));
  blocker.bind(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  peer.close();

  const kxdadivor::CarrierReconnectLogic& logic = outgoing.carrier->GetReconnectLogic();
  const auto waitingAfter = [&](uint64_t attempts) {
    return zeliotest::WaitUntil([&] { return logic.GetAttempts() == attempts && logic.IsWaitingForRetry(); });
  };
  // The first attempt starts at once.
  ASSERT_TRUE(waitingAfter(1));
  EXPECT_TRUE(outgoing.carrier->IsReconnecting());
  const long delays[] = {1, 4, 5, 5};
  uint64_t attempts = 1;
  for (const long delay : delays)
  {
    clock->Advance(seconds(delay) - milliseconds(1));
    EXPECT_EQ(logic.GetAttempts(), attempts);
    clock->Advance(milliseconds(1));
    ++attempts;
    ASSERT_TRUE(waitingAfter(attempts)) << attempts;
  }
  while (attempts < 23)
  {
    clock->Advance(seconds(5));
    ++attempts;
    if (attempts < 23)
    {
      ASSERT_TRUE(waitingAfter(attempts)) << attempts;
    }
  }
  // The 23rd attempt failed too: the carrier gives up and ends.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return outgoing.session->GetEndedCount() == 1; }));
  EXPECT_EQ(logic.GetAttempts(), 23u);
  EXPECT_FALSE(logic.IsWaitingForRetry());
  EXPECT_EQ(outgoing.session->GetHandler().lastConnectionRemoved, 23);
  EXPECT_TRUE(AllConnectionsClosed(clock, connectionsBefore));
}

TEST(TcpCarrierReconnect, ARedirectReconnectsToTheNewAddressAtOnce)
{
  const size_t connectionsBefore = kxdadivor::ConnectionManager::GetConnectionCount();
  const auto clock = boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  const uint32_t id = NextID();
  Side outgoing(kxdadivor::Dir_Outgoing, clock, id, 7);
  Side incoming(kxdadivor::Dir_Incoming, clock, id, 7);
  kxdadivor::RemoteSessionManager::AddRemoteSession(incoming.session);

  std::mutex mutex;
  std::vector<std::unique_ptr<Side>> temporary;
  std::atomic<int> acceptedAtNewAddress{0};
  const auto accepted = [&](const boost::shared_ptr<kxdadivor::CTcpConnection>& connection, bool newAddress) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!newAddress)
    {
      incoming.Attach(connection);
      return;
    }
    ++acceptedAtNewAddress;
    temporary.push_back(std::make_unique<Side>(kxdadivor::Dir_Incoming, clock, 0, 0));
    temporary.back()->Attach(connection);
  };
  Listener old(clock, [&](const boost::shared_ptr<kxdadivor::CTcpConnection>& c) { accepted(c, false); });
  // The same port on another loopback address.
  Listener redirected(
      clock, [&](const boost::shared_ptr<kxdadivor::CTcpConnection>& c) { accepted(c, true); }, "127.0.0.2",
      old.Port());

  const boost::shared_ptr<kxdadivor::CTcpConnection> first = NewConnection(clock);
  outgoing.Attach(first);
  std::atomic<int> connected{0};
  first->Connect(
      "127.0.0.1", old.Port(), boost::none,
      [&connected](kxdadivor::ConnectResult result) {
        if (result == kxdadivor::ConnectResult::Connected)
          ++connected;
      },
      5);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return connected == 1 && incoming.carrier->GetConnectionCount() == 1; }));
  outgoing.carrier->StartRead();
  outgoing.SendData(0);
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return incoming.DataIndices().size() == 1; }));

  outgoing.carrier->RedirectTo("127.0.0.2");
  outgoing.SendData(1);
  // No clock moves: the attempt to the new address starts at once.
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return outgoing.carrier->GetTotalReconnectCount() == 1; }));
  ASSERT_TRUE(zeliotest::WaitUntil([&] { return incoming.DataIndices().size() == 2; }));
  EXPECT_EQ(acceptedAtNewAddress, 1);
  EXPECT_EQ(incoming.DataIndices(), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(outgoing.carrier->GetFirstConnection()->GetRemoteAddress(), boost::asio::ip::make_address("127.0.0.2"));

  outgoing.carrier->StopCarrier(1);
  for (const Side* side : {&outgoing, &incoming})
    ASSERT_TRUE(zeliotest::WaitUntil([&] { return side->session->GetEndedCount() == 1; }));
  kxdadivor::RemoteSessionManager::RemoveRemoteSession(*incoming.session);
  old.Stop();
  redirected.Stop();
  EXPECT_TRUE(AllConnectionsClosed(clock, connectionsBefore));
}

} // namespace DadiVorTests
