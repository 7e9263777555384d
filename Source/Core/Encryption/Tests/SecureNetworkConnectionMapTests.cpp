#include "Core/Encryption/SecureNetwork/ISecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace SecureNetworkConnectionMapTests
{

using namespace kxencrypt;

// A connection whose state and proved IDs the test sets.
class FakeConnection : public ISecureNetworkConnectionMappable, public boost::enable_shared_from_this<FakeConnection>
{
public:
  FakeConnection(uint32_t remoteId, uint32_t connectionId, bool server, uint32_t authentication)
    : remoteId(remoteId)
    , connectionId(connectionId)
    , server(server)
    , authentication(authentication)
  {
  }
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override
  {
    return received.connect(callback);
  }
  void Connect(const Context&) override
  {
    ++connects;
    state = 2;
  }
  void Close() override
  {
    ++closes;
    SetState(0);
  }
  void Receive(const kxhelper::BCommand&, const boost::shared_ptr<kxhelper::CRCmdAck>&, const Context&) override {}
  void Send(uint32_t, const boost::shared_ptr<IPayload>&, const AckCallback&, const Context&) override {}
  void CallWhenSettled(const std::function<void()>&) override {}
  uint32_t GetState() const override { return state; }
  bool IsServer() const override { return server; }
  bool Matches(const Context& context) const override
  {
    const uint32_t value = context.Find(ClientAuthenticationKey) ? context.Get(ClientAuthenticationKey) : 0;
    return !server && state != 0 && value == authentication;
  }
  uint64_t GetQueuedSendCount() const override { return 0; }
  kxhelper::ByteArrayTuple GetConnectionKeyMaterial() const override { return kxhelper::ByteArrayTuple(); }
  void SetStateChangedCallback(const StateChangedCallback& callback) override { changed = callback; }
  uint32_t GetRemoteID() const override { return remoteId; }
  std::vector<uint32_t> GetRemoteIDs() const override { return provedIds; }
  uint32_t GetConnectionID() const override { return connectionId; }
  void Reset() override
  {
    ++resets;
    state = 0;
  }

  void SetState(uint32_t newState)
  {
    state = newState;
    if (changed)
      changed(shared_from_this());
  }

  uint32_t remoteId;
  uint32_t connectionId;
  bool server;
  uint32_t authentication;
  uint32_t state = 1;
  std::vector<uint32_t> provedIds;
  int connects = 0;
  int closes = 0;
  int resets = 0;
  StateChangedCallback changed;
  boost::signals2::signal<void(const ReceiveCallbackData&)> received;
};

struct FakeConnectionFactory : ISecureNetworkConnectionFactory
{
  boost::shared_ptr<ISecureNetworkConnectionMappable>
  CreateServerConnection(uint32_t remoteId, uint32_t connectionId, SecureNetworkClientAuthenticationRequired) override
  {
    made.push_back(boost::make_shared<FakeConnection>(remoteId, connectionId, true, 0));
    return made.back();
  }
  boost::shared_ptr<ISecureNetworkConnectionMappable> CreateClientConnection(uint32_t remoteId, uint32_t connectionId,
                                                                             const Context& context) override
  {
    const uint32_t value = context.Find(ClientAuthenticationKey) ? context.Get(ClientAuthenticationKey) : 0;
    made.push_back(boost::make_shared<FakeConnection>(remoteId, connectionId, false, value));
    return made.back();
  }
  std::vector<boost::shared_ptr<FakeConnection>> made;
};

class ConnectionMapTest : public ::testing::Test
{
protected:
  ConnectionMapTest() { map->Start(boost::make_shared<kxasyncwrapper::RecurringTimerFactory>(clock)); }
  ~ConnectionMapTest() override { map->Stop(); }

  boost::shared_ptr<zeliotest::ManualDeadlineTimerFactory> clock =
      boost::make_shared<zeliotest::ManualDeadlineTimerFactory>();
  const boost::posix_time::ptime start = clock->Now();
  boost::shared_ptr<FakeConnectionFactory> factory = boost::make_shared<FakeConnectionFactory>();
  // The network layer's values: no connecting limit, 300,000 ms idle limit, checked every 10 s.
  boost::shared_ptr<SecureNetworkConnectionMapConfig> config = boost::make_shared<SecureNetworkConnectionMapConfig>(
      0, 300000, boost::posix_time::seconds(10), boost::shared_ptr<ISecureNetworkConnectionMapMetrics>());
  boost::shared_ptr<SecureNetworkConnectionMap> map = boost::make_shared<SecureNetworkConnectionMap>(
      factory, config, [this] { return uint64_t((clock->Now() - start).total_milliseconds()); });
};

TEST_F(ConnectionMapTest, ReusesAMatchingClientConnection)
{
  Context plain;
  Context selfSigned;
  selfSigned.Set(ClientAuthenticationKey, 1u);
  const auto first = map->GetOrCreateConnection(5, plain);
  const auto again = map->GetOrCreateConnection(5, plain);
  const auto other = map->GetOrCreateConnection(5, selfSigned);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(factory->made[0]->connects, 1);
  EXPECT_EQ(map->FindConnection(5, first->GetConnectionID()), first);
  EXPECT_EQ(other->GetConnectionID(), first->GetConnectionID() + 1);
}

TEST_F(ConnectionMapTest, EstablishedConnectionIsFoundUnderItsProvedIds)
{
  const auto connection = map->GetOrCreateConnection(5, Context());
  factory->made[0]->provedIds = {9, 7};
  factory->made[0]->SetState(4);
  const uint32_t id = connection->GetConnectionID();
  EXPECT_FALSE(map->FindConnection(5, id));
  EXPECT_EQ(map->FindConnection(7, id), connection);
  EXPECT_EQ(map->FindConnection(9, id), connection);
  factory->made[0]->SetState(0);
  EXPECT_FALSE(map->FindConnection(7, id));
  EXPECT_TRUE(map->GetConnections().empty());
}

TEST_F(ConnectionMapTest, ConnectingLimitAndBurstPoolAreSettable)
{
  config->SetMaxConnecting(2);
  const auto a = map->CreateIncomingConnection(5);
  const auto b = map->CreateIncomingConnection(5);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->GetConnectionID(), a->GetConnectionID() + 1);
  EXPECT_FALSE(map->CreateIncomingConnection(6));
  factory->made[0]->SetState(4); // one has finished connecting
  EXPECT_TRUE(map->CreateIncomingConnection(6));
  config->SetMaxConnecting(0);

  // A pool of two with no refill within the test's frozen clock.
  config->SetBurstPoolConfig(BurstPool::Config{1, 2});
  EXPECT_TRUE(map->CreateIncomingConnection(10));
  EXPECT_TRUE(map->CreateIncomingConnection(10));
  EXPECT_FALSE(map->CreateIncomingConnection(10));
  config->SetBurstExemptRanges({IdRange{10, 12}});
  EXPECT_TRUE(map->CreateIncomingConnection(12));
  EXPECT_FALSE(map->CreateIncomingConnection(13));
}

TEST_F(ConnectionMapTest, IdleConnectionsCloseAfterTheLimitOnTheTimer)
{
  const auto old = map->GetOrCreateConnection(5, Context());
  clock->Advance(boost::posix_time::milliseconds(1));
  const auto newer = map->GetOrCreateConnection(6, Context());
  // The check runs every 10 s: at 290 s nothing is due; at 300 s the first (used exactly the
  // limit ago) is closed, the second (1 ms later) only at the next check.
  clock->Advance(boost::posix_time::milliseconds(290000 - 1));
  EXPECT_EQ(factory->made[0]->closes, 0);
  clock->Advance(boost::posix_time::seconds(10));
  EXPECT_EQ(factory->made[0]->closes, 1);
  EXPECT_EQ(factory->made[1]->closes, 0);
  clock->Advance(boost::posix_time::seconds(10));
  EXPECT_EQ(factory->made[1]->closes, 1);
  EXPECT_TRUE(map->GetConnections().empty());
}

TEST_F(ConnectionMapTest, StoppedMapFindsNothingAndClosesWhatItHandsOut)
{
  const auto connection = map->GetOrCreateConnection(5, Context());
  map->Stop();
  EXPECT_EQ(factory->made[0]->resets, 1);
  EXPECT_FALSE(map->FindConnection(5, connection->GetConnectionID()));
  EXPECT_FALSE(map->CreateIncomingConnection(5));
  EXPECT_TRUE(map->GetConnections().empty());
  const auto late = map->GetOrCreateConnection(5, Context());
  EXPECT_EQ(factory->made.back()->closes, 1);
  EXPECT_EQ(late->GetState(), 0u);
}

TEST_F(ConnectionMapTest, EveryReceiverSeesWhatAnyConnectionReceives)
{
  map->GetOrCreateConnection(5, Context());
  std::vector<int> order;
  boost::signals2::scoped_connection first =
      map->RegisterReceiveCallback([&order](const ReceiveCallbackData&) { order.push_back(1); });
  boost::signals2::scoped_connection second =
      map->RegisterReceiveCallback([&order](const ReceiveCallbackData&) { order.push_back(2); });
  factory->made[0]->received(ReceiveCallbackData());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace SecureNetworkConnectionMapTests
