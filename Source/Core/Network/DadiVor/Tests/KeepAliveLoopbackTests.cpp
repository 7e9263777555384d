// The keep-alive client stack (outgoing keep-alive session, keep-alive command handler, test
// carrier over real TCP) against the small keep-alive server on the loopback interface: queued
// commands go out once the channel is ready, routed records are checked and answered, and a
// server that disconnects, never identifies or never answers the router ping is followed by a
// reconnect. The handler's and the session's waits run on the manual clock.
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/KeepAlive/CKeepAliveChannel.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveClient.h"
#include "Core/Network/DadiVor/Tests/KeepAliveTestSupport.h"
#include "Core/Network/DadiVor/Tests/TestKeepAliveServer.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"
#include "TestSupport/WaitUntil.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace DadiVorTests
{
namespace KeepAliveLoopbackTests
{

using boost::posix_time::seconds;
using State = kxdadivor::KeepAliveSessionOutgoing::State;

// The channel the network control installs: every Send goes to the keep-alive client's queue.
class ClientChannel : public kxdadivor::CKeepAliveChannel
{
public:
  explicit ClientChannel(boost::shared_ptr<kxdadivor::KeepAliveSession> session)
    : m_Session(std::move(session))
  {
  }
  void Send(const kxhelper::CCommand& command, bool keep) override { m_Session->Send(command, keep, {}); }
  void Send(const std::vector<kxhelper::CCommand>& commands, bool keep) override
  {
    m_Session->Send(commands, keep, {});
  }
  void Send(kxhelper::CCommand&& command, bool keep) override { m_Session->Send(std::move(command), keep, {}); }
  void Send(std::vector<kxhelper::CCommand>&& commands, bool keep) override
  {
    m_Session->Send(std::move(commands), keep, {});
  }

private:
  boost::shared_ptr<kxdadivor::KeepAliveSession> m_Session;
};

class KeepAliveLoopbackTest : public ::testing::Test
{
protected:
  KeepAliveLoopbackTest()
  {
    client->makeConnection = [this](const FakeKeepAliveClient::Connection& callbacks) {
      auto connection = KeepAliveClientConnection::Connect(server.GetPort(), nextNumber++, callbacks.onSuccess,
                                                           callbacks.onEnded, callbacks.onFailure,
                                                           callbacks.onReconnect, callbacks.onInitialized, clock);
      connections.push_back(connection);
      return connection;
    };
    kxdadivor::CKeepAliveChannel::SetInstance(std::make_unique<ClientChannel>(client));
  }
  ~KeepAliveLoopbackTest() override
  {
    kxdadivor::CKeepAliveChannel::SetInstance(nullptr);
    client->StopKeepAlive();
    RunOnStrand(client->GetStrand());
    for (const auto& connection : connections)
      RunOnStrand(connection->GetStrand(), [&]() { connection->handler->CancelTimers(); });
    clock->RunReady();
    for (const auto& connection : connections)
      RunOnStrand(connection->GetStrand(), [&]() { connection->Release(); });
    client->ClearConnections();
  }
  int32_t State()
  {
    int32_t state = -1;
    RunOnStrand(client->GetStrand(), [&]() { state = client->GetState(); });
    return state;
  }
  bool WaitForState(int32_t state)
  {
    return zeliotest::WaitUntil([&]() { return State() == state; });
  }
  // Moves the manual clock and lets the completions run on the strands they go to.
  void Advance(const boost::posix_time::time_duration& duration)
  {
    clock->Advance(duration);
    for (const auto& connection : connections)
      RunOnStrand(connection->GetStrand());
    RunOnStrand(client->GetStrand());
  }

  TestKeepAliveServer server;
  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  boost::shared_ptr<FakeKeepAliveClient> client = boost::make_shared<FakeKeepAliveClient>(L"127.0.0.1", clock);
  std::vector<boost::shared_ptr<KeepAliveClientConnection>> connections;
  uint64_t nextNumber = 300;
};

kxhelper::CCommand RouteToClient(uint32_t target, uint16_t announced, size_t innerLength)
{
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  writer.Write(target);
  writer.Write(uint8_t{99});
  writer.Write(uint8_t{0});
  writer.Write(announced);
  bytes.resize(8 + innerLength, 0x5A);
  return kxhelper::CCommand(kxhelper::CMD_ROUTE_CMD_TO_CLIENT, bytes.data(), bytes.size());
}

TEST_F(KeepAliveLoopbackTest, QueuedCommandsGoOutWhenReadyAndRoutedRecordsAreAnswered)
{
  client->Send(CommandOfSize(100, kxhelper::CMD_MASTERCOMMAND), true, {});
  client->Send(CommandOfSize(50, kxhelper::CMD_MASTERCOMMAND), false, {});
  client->StartKeepAlive();
  const auto serverSide = server.Accept();
  ASSERT_TRUE(serverSide);
  ASSERT_TRUE(WaitForState(State::Ready));
  // The server's side records what it read on its own thread.
  EXPECT_TRUE(zeliotest::WaitUntil([&]() { return serverSide->HasReceived(kxhelper::CMD_REQUESTKEEPALIVE2); }));
  // The kept command arrives; the other was dropped when the channel came up.
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return serverSide->HasReceived(kxhelper::CMD_MASTERCOMMAND); }));
  for (const auto& received : serverSide->GetReceived())
  {
    if (received.type == kxhelper::CMD_MASTERCOMMAND)
    {
      EXPECT_EQ(received.payload.size(), 100u);
    }
  }
  // The client took the server's identity; the router ping went out and was answered.
  EXPECT_EQ(connections[0]->GetClientID(), TestKeepAliveServer::ServerClientID);
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return !serverSide->GetBuddyCommands().empty(); }));
  const auto buddies = serverSide->GetBuddyCommands();
  EXPECT_EQ(buddies[0].GetCommandType(), 35u);

  // A malformed routed record is dropped; a well-formed one for a client without a connection
  // comes back as a no-route answer over the keep-alive channel.
  serverSide->SendCmd(RouteToClient(5151, 10, 9), {}, {}, kxhelper::CarrierType::Router);
  serverSide->SendCmd(RouteToClient(5151, 10, 10), {}, {}, kxhelper::CarrierType::Router);
  ASSERT_TRUE(zeliotest::WaitUntil([&]() {
    for (const auto& buddy : serverSide->GetBuddyCommands())
      if (buddy.GetCommandType() == 34)
        return true;
    return false;
  }));
  size_t noRoutes = 0;
  for (const auto& buddy : serverSide->GetBuddyCommands())
  {
    if (buddy.GetCommandType() != 34)
      continue;
    ++noRoutes;
    EXPECT_EQ(buddy.GetParamUInt(2).second, 5151u);
    EXPECT_EQ(buddy.GetParam(4).get<0>(), 10u);
  }
  EXPECT_EQ(noRoutes, 1u);

  // The server goes away; one second later the client is back.
  TestKeepAliveServer::Disconnect(serverSide);
  ASSERT_TRUE(WaitForState(State::WaitingToReconnect));
  Advance(seconds(1));
  const auto second = server.Accept();
  ASSERT_TRUE(second);
  ASSERT_TRUE(WaitForState(State::Ready));
}

TEST_F(KeepAliveLoopbackTest, ServerThatNeverIdentifiesIsLeftAfter15Seconds)
{
  server.behaviour->identify = false;
  client->StartKeepAlive();
  const auto serverSide = server.Accept();
  ASSERT_TRUE(serverSide);
  ASSERT_TRUE(WaitForState(State::Connected));
  ASSERT_TRUE(zeliotest::WaitUntil([&]() { return serverSide->HasReceived(kxhelper::CMD_IDENTIFY); }));
  Advance(seconds(14));
  EXPECT_EQ(State(), State::Connected);
  Advance(seconds(1));
  ASSERT_TRUE(WaitForState(State::WaitingToReconnect));
  // It comes back and this time the server answers.
  server.behaviour->identify = true;
  Advance(seconds(1));
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(WaitForState(State::Ready));
}

TEST_F(KeepAliveLoopbackTest, UnansweredRouterPingEndsTheConnectionAndReconnects)
{
  server.behaviour->answerPings = false;
  client->StartKeepAlive();
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(WaitForState(State::Ready));
  Advance(seconds(5));
  EXPECT_EQ(State(), State::Ready);
  Advance(seconds(1));
  ASSERT_TRUE(WaitForState(State::WaitingToReconnect));
  EXPECT_EQ(client->reconnectRequested, 1);
  Advance(seconds(1));
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(WaitForState(State::Ready));
}

} // namespace KeepAliveLoopbackTests
} // namespace DadiVorTests
