#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ConnectionMultiplexer.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapFactory.h"
#include "Core/Encryption/Tests/FakeSecureNetworkConnection.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace ConnectionMultiplexerTests
{

using namespace kxencrypt;

struct MapFactory : ISecureNetworkConnectionMapFactory
{
  boost::shared_ptr<ISecureNetworkConnectionMap> CreateConnectionMap() override { return map; }
  boost::shared_ptr<ISecureNetworkConnectionMap> map;
};

class ConnectionMultiplexerTest : public ::testing::Test
{
protected:
  ConnectionMultiplexerTest() { mapFactory->map = map; }

  // Delivers a command from a sender and returns the answer the acknowledgement carried.
  kxhelper::RCmdAckContent Deliver(const kxhelper::BCommand& command, uint32_t sender = 5)
  {
    kxhelper::RCmdAckContent answer;
    auto ack = kxhelper::CRCmdAck::MakeAck([&answer](kxhelper::RCmdAckContent& content) { answer = content; });
    transport->received(boost::system::error_code(),
                        boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(command)), 0, sender,
                        ack, Context());
    ack.reset();
    return answer;
  }
  static kxhelper::BCommand Command(uint8_t type, uint8_t commandClass = 15)
  {
    return kxhelper::BCommand(type, commandClass, boost::shared_ptr<const kxhelper::BCommand>());
  }

  boost::shared_ptr<kxencrypttest::FakeSecureNetworkTransport> transport =
      boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  boost::shared_ptr<kxencrypttest::FakeConnectionFactory> factory =
      boost::make_shared<kxencrypttest::FakeConnectionFactory>();
  boost::shared_ptr<SecureNetworkConnectionMapConfig> config = boost::make_shared<SecureNetworkConnectionMapConfig>(
      0, 300000, boost::posix_time::seconds(10), boost::shared_ptr<ISecureNetworkConnectionMapMetrics>());
  boost::shared_ptr<SecureNetworkConnectionMap> map =
      boost::make_shared<SecureNetworkConnectionMap>(factory, config, [] { return uint64_t(0); });
  boost::shared_ptr<MapFactory> mapFactory = boost::make_shared<MapFactory>();
  zeliotest::LogCapture log{0};
};

TEST_F(ConnectionMultiplexerTest, RequestsMakeConnectionsAndContinuationsFindThem)
{
  const auto multiplexer = ConnectionMultiplexer::Create(transport, mapFactory);
  Deliver(Command(1));
  ASSERT_EQ(factory->made.size(), 1u);
  EXPECT_TRUE(factory->made[0]->server);
  EXPECT_EQ(factory->made[0]->receivedCommands, std::vector<uint8_t>{1});

  kxhelper::BCommand handshake = Command(4);
  handshake.AddParamUInt(1, factory->made[0]->connectionId);
  Deliver(handshake);
  kxhelper::BCommand packet = Command(11);
  packet.AddParamUInt(2, factory->made[0]->connectionId);
  Deliver(packet);
  EXPECT_EQ(factory->made[0]->receivedCommands, (std::vector<uint8_t>{1, 4, 11}));
}

TEST_F(ConnectionMultiplexerTest, UnknownConnectionsAreAnsweredWithResetCode7)
{
  const auto multiplexer = ConnectionMultiplexer::Create(transport, mapFactory);
  kxhelper::BCommand packet = Command(11);
  packet.AddParam(2, "ab", 2); // not 4 bytes: connection id 0
  const auto answer = Deliver(packet);
  EXPECT_EQ(answer.result, kxrcmd::AckSuccess);
  const kxhelper::BCommand reset = kxhelper::BCommand::FromByteArray(answer.payload);
  EXPECT_EQ(reset.GetCommandType(), 10);
  EXPECT_EQ(reset.GetParamUInt(2).second, 7u);
  EXPECT_FALSE(reset.HasParam(250));
  EXPECT_TRUE(log.Contains(L"ConnectionMultiplexer::FindOrCreateConnection(): Sending Resetpacket for unknown "
                           L"connection: SenderID: 5, Connection: 0"));
}

TEST_F(ConnectionMultiplexerTest, OtherCommandsAreDroppedWithoutAnswer)
{
  const auto multiplexer = ConnectionMultiplexer::Create(transport, mapFactory);
  for (const auto& command : {Command(2), Command(7), Command(10), Command(1, 14)})
  {
    const auto answer = Deliver(command);
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(answer.payload));
  }
  EXPECT_TRUE(factory->made.empty());
  EXPECT_TRUE(log.Contains(L"ConnectionMultiplexer::OnBCommandReceived(): Ignoring invalid Command: CC=14 CT=1"));
  EXPECT_TRUE(
      log.Contains(L"ConnectionMultiplexer::FindOrCreateConnection(): received unknown packetType: CC=15 CT=2"));

  // Refused attempts are dropped with a log line.
  config->SetBurstPoolConfig(BurstPool::Config{1, 1});
  Deliver(Command(1));
  Deliver(Command(1));
  EXPECT_EQ(factory->made.size(), 1u);
  EXPECT_TRUE(log.Contains(L"ConnectionMultiplexer::FindOrCreateConnection(): discarding connection attemt from 5"));
}

TEST_F(ConnectionMultiplexerTest, AfterDestructionDeliveriesHaveNoEffect)
{
  ConnectionMultiplexer::Create(transport, mapFactory);
  Deliver(Command(1));
  EXPECT_TRUE(factory->made.empty());
}

} // namespace ConnectionMultiplexerTests
