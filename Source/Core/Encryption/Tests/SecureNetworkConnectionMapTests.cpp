#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/Tests/FakeSecureNetworkConnection.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace SecureNetworkConnectionMapTests
{

using namespace kxencrypt;
using kxencrypttest::FakeConnection;
using kxencrypttest::FakeConnectionFactory;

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
