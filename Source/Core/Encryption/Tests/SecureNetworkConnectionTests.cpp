#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/InvalidEncryptionSettings.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryptionFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"
#include "Core/Encryption/Tests/FakeHandshakeFactory.h"
#include "Core/Encryption/Tests/FakeSecureNetworkPlattform.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace SecureNetworkConnectionTests
{

using namespace kxencrypt;
using kxencrypttest::FakeHandshakeFactory;
using kxencrypttest::FakeHandshakeRecord;

constexpr uint32_t Local = 100100;
constexpr uint32_t Remote = 200200;

class SecureNetworkConnectionTest : public ::testing::Test
{
protected:
  SecureNetworkConnectionTest()
  {
    platform->portwellId = Local;
    platform->localIds = {Local, 100101};
    context.Set(LocalIdKey, Local);
    material = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(64, 0x21));
    key = HandshakeSupportedCiphers().CreateCipherFactory(3)->CreateKeyFromRandomData(material);
  }
  ~SecureNetworkConnectionTest() override { transport->FailAll(make_error_code(SecureNetworkErrorCode::Timeout)); }

  boost::shared_ptr<SecureNetworkConnection> Make(bool server)
  {
    auto made = SecureNetworkConnection::Create(Remote, 11, server, boost::posix_time::seconds(12), platform, transport,
                                                std::make_unique<FakeHandshakeFactory>(handshakes),
                                                std::make_unique<SecureNetworkEncryptionFactory>(), Context(), 0);
    made->SetStateChangedCallback(
        [this](const boost::shared_ptr<ISecureNetworkConnectionMappable>& c) { states.push_back(c->GetState()); });
    connections.emplace_back(
        made->RegisterReceiveCallback([this](const ReceiveCallbackData& data) { received.push_back(data); }));
    return made;
  }
  boost::shared_ptr<const KeepAliveEncryptionSettings> Settings(uint32_t remoteId, uint32_t receiveStart,
                                                                uint32_t sendStart, std::vector<uint32_t> ids)
  {
    return boost::make_shared<const KeepAliveEncryptionSettings>(remoteId, 22, receiveStart, sendStart, ids, 3, key,
                                                                 material, 0);
  }
  void SendPayload(const boost::shared_ptr<SecureNetworkConnection>& c)
  {
    c->Send(
        Remote, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(9)),
        [this](const boost::system::error_code& error, const kxhelper::BCommand&) { sendResults.push_back(error); },
        context);
  }
  static kxhelper::BCommand Reset(bool critical, bool withCode)
  {
    kxhelper::BCommand reset(10, 15, boost::shared_ptr<const kxhelper::BCommand>());
    reset.AddParamBool(1, critical);
    if (withCode)
      reset.AddParamUInt(2, 17);
    return reset;
  }

  boost::shared_ptr<kxencrypttest::FakeSecureNetworkPlattform> platform =
      boost::make_shared<kxencrypttest::FakeSecureNetworkPlattform>();
  boost::shared_ptr<kxencrypttest::FakeSecureNetworkTransport> transport =
      boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  std::vector<FakeHandshakeRecord> handshakes;
  Context context;
  kxhelper::ByteArrayTuple material;
  boost::shared_ptr<ICryptoKey> key;
  std::vector<uint32_t> states;
  std::vector<ReceiveCallbackData> received;
  std::vector<boost::system::error_code> sendResults;
  std::vector<boost::signals2::scoped_connection> connections;
  zeliotest::LogCapture log{0};
};

TEST_F(SecureNetworkConnectionTest, QueuedSendsLeaveEncryptedOnceTheHandshakeFinishes)
{
  const auto connection = Make(false);
  bool settled = false;
  connection->CallWhenSettled([&settled] { settled = true; });
  connection->Connect(context);
  EXPECT_EQ(connection->GetState(), 2u);
  ASSERT_EQ(handshakes.size(), 1u);
  EXPECT_FALSE(handshakes[0].server);
  EXPECT_EQ(handshakes[0].data.localID, Local);
  EXPECT_EQ(handshakes[0].data.remoteID, Remote);
  SendPayload(connection);
  EXPECT_EQ(connection->GetQueuedSendCount(), 1u);
  EXPECT_TRUE(transport->sent.empty());

  handshakes[0].handshake->Finish(Settings(Remote, 5, 50, {Remote}));
  EXPECT_EQ(connection->GetState(), 4u);
  EXPECT_TRUE(settled);
  EXPECT_EQ(states, std::vector<uint32_t>{4});
  EXPECT_EQ(connection->GetConnectionKeyMaterial(), material);
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(transport->sent[0].destination, Remote);
  EXPECT_EQ(transport->sent[0].source, Local);
  EXPECT_EQ(transport->sent[0].Command().GetCommandType(), 11);
}

TEST_F(SecureNetworkConnectionTest, PeerOpenedHandshakeThatStallsTimesOut)
{
  const auto connection = Make(true);
  connection->Receive(kxhelper::BCommand(1, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                      boost::shared_ptr<kxhelper::CRCmdAck>(), context);
  EXPECT_EQ(connection->GetState(), 3u);
  ASSERT_EQ(handshakes.size(), 1u);
  EXPECT_TRUE(handshakes[0].server);
  ASSERT_EQ(platform->timers.size(), 1u);
  EXPECT_EQ(platform->timers[0].second, boost::posix_time::seconds(12));
  SendPayload(connection);
  platform->timers[0].first();
  EXPECT_EQ(connection->GetState(), 0u);
  EXPECT_TRUE(log.Contains(L"SecureNetworkConnection::CheckForConnectionTimeout timeout state=3 [ remoteID: 200200 "
                           L"connection: 11 remoteConnection: 0 ]"));
  ASSERT_EQ(sendResults.size(), 1u);
  EXPECT_EQ(sendResults[0], make_error_code(SecureNetworkErrorCode::ConnectionError));
  // A second timer run after the reset does nothing.
  log.Clear();
  platform->timers[0].first();
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(SecureNetworkConnectionTest, ReceiveWithoutLocalIdIsDroppedNotThrown)
{
  const auto connection = Make(true);
  EXPECT_NO_THROW(connection->Receive(kxhelper::BCommand(1, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                                      boost::shared_ptr<kxhelper::CRCmdAck>(), Context()));
  EXPECT_EQ(connection->GetState(), 1u);
  EXPECT_TRUE(handshakes.empty());
  EXPECT_TRUE(log.ContainsSubstring(L"SecureNetworkConnection::Receive: [ remoteID: 200200 connection: 11 "
                                    L"remoteConnection: 0 ] context without local ID, command dropped"));
}

TEST_F(SecureNetworkConnectionTest, ResetCommandsAndUnknownCommands)
{
  const auto connection = Make(false);
  connection->Connect(context);
  handshakes[0].handshake->Finish(Settings(Remote, 5, 50, {Remote}));
  connection->Receive(Reset(false, true), boost::shared_ptr<kxhelper::CRCmdAck>(), context);
  EXPECT_EQ(connection->GetState(), 4u);
  connection->Receive(Reset(true, false), boost::shared_ptr<kxhelper::CRCmdAck>(), context);
  EXPECT_EQ(connection->GetState(), 0u);
  EXPECT_TRUE(log.ContainsSubstring(L"received critical error (5)"));
  SendPayload(connection);
  ASSERT_EQ(sendResults.size(), 1u);
  EXPECT_EQ(sendResults[0], make_error_code(SecureNetworkErrorCode::ConnectionError));

  // Something the connection cannot use: answered with a reset command of code 6.
  const size_t before = transport->sent.size();
  connection->Receive(kxhelper::BCommand(3, 5, boost::shared_ptr<const kxhelper::BCommand>()),
                      boost::shared_ptr<kxhelper::CRCmdAck>(), context);
  ASSERT_EQ(transport->sent.size(), before + 1);
  const kxhelper::BCommand reset = transport->sent.back().Command();
  EXPECT_EQ(reset.GetCommandType(), 10);
  EXPECT_EQ(reset.GetParamUInt(2).second, 6u);
}

TEST_F(SecureNetworkConnectionTest, FailedHandshakeSendsResetOnlyAfterPacketsWereExchanged)
{
  const auto client = Make(false);
  client->Connect(context);
  handshakes[0].handshake->Finish(boost::make_shared<InvalidEncryptionSettings>(),
                                  make_error_code(SecureNetworkErrorCode::CouldNotConnect));
  EXPECT_EQ(client->GetState(), 0u);
  EXPECT_TRUE(transport->sent.empty());

  const auto server = Make(true);
  server->Receive(kxhelper::BCommand(1, 15, boost::shared_ptr<const kxhelper::BCommand>()),
                  boost::shared_ptr<kxhelper::CRCmdAck>(), context);
  handshakes[1].handshake->Finish(boost::make_shared<InvalidEncryptionSettings>(),
                                  make_error_code(SecureNetworkErrorCode::InvalidRequest));
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(transport->sent[0].Command().GetCommandType(), 10);
}

TEST_F(SecureNetworkConnectionTest, ReceivedPacketsReachOnlyLocalTargets)
{
  const auto connection = Make(false);
  connection->Connect(context);
  handshakes[0].handshake->Finish(Settings(Remote, 5, 50, {Remote}));
  // The peer's side of the same keys, sending into a capture.
  auto capture = boost::make_shared<kxencrypttest::FakeSecureNetworkTransport>();
  const auto peer =
      SecureNetworkEncryptionFactory().CreateEncryption(capture, Settings(Local, 50, 5, {999, Local, 100101}));
  for (uint32_t target : {Local, 999u, 100101u})
    peer->SendPacket(target, Remote, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(4)), {},
                     Context());
  for (const auto& sent : capture->sent)
    connection->Receive(sent.Command(), kxhelper::CRCmdAck::MakeAck({}), context);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].targetID, Local);
  EXPECT_EQ(received[0].senderID, Remote);
  EXPECT_EQ(received[1].targetID, 100101u);
  EXPECT_TRUE(log.ContainsSubstring(L"packet for another target (999) dropped"));
  EXPECT_EQ(connection->GetState(), 4u);
}

TEST_F(SecureNetworkConnectionTest, MatchesOnlyOpenClientConnectionsOfTheSameAuthentication)
{
  const auto client = Make(false);
  const auto server = Make(true);
  Context withOne;
  withOne.Set(ClientAuthenticationKey, 1u);
  EXPECT_TRUE(client->Matches(Context()));
  EXPECT_FALSE(client->Matches(withOne));
  EXPECT_FALSE(server->Matches(Context()));
  client->Close();
  EXPECT_FALSE(client->Matches(Context()));
}

} // namespace SecureNetworkConnectionTests
