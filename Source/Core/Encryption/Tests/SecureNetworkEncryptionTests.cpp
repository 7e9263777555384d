#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryption.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace SecureNetworkEncryptionTests
{

using namespace kxencrypt;

// One end of a wire between two encryptions: a send is delivered to the other end's receivers
// with an acknowledgement whose content comes back as the answer.
class PipeTransport : public ISecureNetworkTransport
{
public:
  void SendPacket(uint32_t, uint32_t sourceId, boost::shared_ptr<IPayload> payload, AnswerCallback callback,
                  Context context) override
  {
    sent.push_back(payload);
    if (hold)
      return;
    Deliver(sourceId, payload, callback, context);
  }
  void Deliver(uint32_t sourceId, const boost::shared_ptr<IPayload>& payload, const AnswerCallback& callback,
               const Context& context)
  {
    auto ack = kxhelper::CRCmdAck::MakeAck([this, callback, context](kxhelper::RCmdAckContent& content) {
      answers.push_back(content);
      if (!callback)
        return;
      boost::shared_ptr<IPayload> answer;
      if (!ByteArrayHelper::IsEmpty(content.payload))
        answer = boost::make_shared<BCommandPayload>(content.payload);
      callback(boost::system::error_code(), answer, context);
    });
    peer->received(boost::system::error_code(), payload, 0, sourceId, ack, context);
  }
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback& callback) override
  {
    ++registrations;
    return received.connect(callback);
  }

  PipeTransport* peer = nullptr;
  bool hold = false;
  int registrations = 0;
  std::vector<boost::shared_ptr<IPayload>> sent;
  std::vector<kxhelper::RCmdAckContent> answers;
  boost::signals2::signal<void(const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                               boost::shared_ptr<kxhelper::CRCmdAck>, Context)>
      received;
};

struct Received
{
  boost::system::error_code error;
  boost::shared_ptr<IPayload> payload;
  uint32_t serial;
  uint32_t sender;
  Context context;
};

constexpr uint32_t IdA = 100100;
constexpr uint32_t IdB = 200200;

class SecureNetworkEncryptionTest : public ::testing::Test
{
protected:
  SecureNetworkEncryptionTest()
  {
    wireA.peer = &wireB;
    wireB.peer = &wireA;
    material = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(64, 0x5A));
    key = ciphers.CreateCipherFactory(3)->CreateKeyFromRandomData(material);
  }

  boost::shared_ptr<SecureNetworkEncryption> Make(PipeTransport& wire, uint32_t remoteId, uint32_t receiveStart,
                                                  uint32_t sendStart)
  {
    const auto settings = boost::make_shared<const KeepAliveEncryptionSettings>(
        remoteId, 7, receiveStart, sendStart, std::vector<uint32_t>{remoteId}, 3, key, material, 0);
    const auto ciphersPtr = boost::make_shared<HandshakeSupportedCiphers>();
    const auto factory = boost::make_shared<CommandCryptoFactory>();
    return boost::make_shared<SecureNetworkEncryption>(
        boost::shared_ptr<ISecureNetworkTransport>(&wire, [](ISecureNetworkTransport*) {}), settings,
        boost::make_shared<RandomSource>(),
        [factory, ciphersPtr](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
          return factory->CreateSymDecryptor(k, ciphersPtr->CreateCipherFactory(type));
        },
        [factory, ciphersPtr](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
          return factory->CreateSymEncryptor(k, ciphersPtr->CreateCipherFactory(type));
        });
  }

  // B receives from the last value given; its receivers answer with "pong".
  void Listen(const boost::shared_ptr<SecureNetworkEncryption>& b)
  {
    connections.push_back(b->RegisterReceiveCallback(
        [this](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, uint32_t serial,
               uint32_t sender, boost::shared_ptr<kxhelper::CRCmdAck> ack, Context context) {
          received.push_back(Received{error, payload, serial, sender, context});
          if (!error && answer)
          {
            kxhelper::BCommand pong(1);
            pong.AddParam(1, "pong", 4);
            ack->SetResult(pong.Serialize(), kxrcmd::AckSuccess);
          }
        }));
  }

  std::vector<boost::system::error_code> SendFromA(const boost::shared_ptr<SecureNetworkEncryption>& a,
                                                   uint32_t target = IdB)
  {
    std::vector<boost::system::error_code> results;
    kxhelper::BCommand ping(1);
    ping.AddParam(1, "ping", 4);
    a->SendPacket(
        target, IdA, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(ping)),
        [&results, this](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload, Context) {
          results.push_back(error);
          answersAtA.push_back(payload);
        },
        Context());
    return results;
  }

  HandshakeSupportedCiphers ciphers;
  kxhelper::ByteArrayTuple material;
  boost::shared_ptr<ICryptoKey> key;
  PipeTransport wireA;
  PipeTransport wireB;
  bool answer = true;
  std::vector<Received> received;
  std::vector<boost::shared_ptr<IPayload>> answersAtA;
  std::vector<boost::signals2::scoped_connection> connections;
  zeliotest::LogCapture log{0};
};

TEST_F(SecureNetworkEncryptionTest, PayloadAndAnswerTravelEncrypted)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  const auto b = Make(wireB, IdA, 1000, 50);
  Listen(b);
  Listen(b);
  EXPECT_EQ(wireB.registrations, 1);
  a->RegisterReceiveCallback([](const boost::system::error_code&, boost::shared_ptr<IPayload>, uint32_t, uint32_t,
                                boost::shared_ptr<kxhelper::CRCmdAck>, Context) {});
  answer = false;
  const auto results = SendFromA(a);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FALSE(received[0].error);
  EXPECT_EQ(received[0].serial, 1000u);
  EXPECT_EQ(received[0].sender, IdA);
  EXPECT_EQ(received[0].context.Get(TargetIdKey), IdB);
  EXPECT_EQ(received[0].context.Get(ClientAuthenticationKey), 0u);
  const auto command = GetBCommandFromPayload(received[0].payload);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetParamCopy(1), kxhelper::MakeByteArrayTuple("ping", 4));
  // No answer from the receivers: an empty answer comes back as success with no payload.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);
  EXPECT_FALSE(answersAtA[0]);

  // The wire carries only ciphertext.
  const auto packet = GetBCommandFromPayload(wireA.sent[0]);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->GetCommandType(), 11);
  EXPECT_EQ(packet->GetParamUInt(1).second, IdA);
  EXPECT_EQ(packet->GetParamUInt(2).second, 7u);
  EXPECT_FALSE(packet->HasParam(4));
}

TEST_F(SecureNetworkEncryptionTest, AnswerComesBackDecrypted)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  const auto b = Make(wireB, IdA, 1000, 50);
  Listen(b);
  const auto results = SendFromA(a);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);
  const auto pong = GetBCommandFromPayload(answersAtA[0]);
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->GetParamCopy(1), kxhelper::MakeByteArrayTuple("pong", 4));
  EXPECT_EQ(wireA.answers[0].result, kxrcmd::AckSuccess);
}

TEST_F(SecureNetworkEncryptionTest, SerialNumbersMustFallInTheWindow)
{
  struct Case
  {
    uint32_t last;
    uint32_t sent;
    bool accepted;
  };
  const std::vector<Case> cases{
      {100, 100, true}, {100, 101, true},       {100, 110, true},        {100, 111, false},
      {100, 99, false}, {4294967290u, 3, true}, {4294967290u, 5, false},
  };
  for (const Case& c : cases)
  {
    received.clear();
    log.Clear();
    const auto a = Make(wireA, IdB, 0, c.sent);
    const auto b = Make(wireB, IdA, c.last, 0);
    Listen(b);
    SendFromA(a);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(!received[0].error, c.accepted) << c.last << " " << c.sent;
    if (!c.accepted)
    {
      EXPECT_EQ(received[0].error, make_error_code(SecureNetworkTransportError::InvalidData));
      EXPECT_TRUE(log.ContainsSubstring(L"SecureNetworkEncryption::ReceivePacket: invalid serial number (" +
                                        std::to_wstring(c.sent) + L", expected " + std::to_wstring(c.last) +
                                        L", maximum gap is 10)"));
    }
    connections.clear();
  }
}

TEST_F(SecureNetworkEncryptionTest, RepeatedPacketIsAnsweredAgainButNotDeliveredTwice)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  const auto b = Make(wireB, IdA, 1000, 50);
  Listen(b);
  SendFromA(a);
  ASSERT_EQ(received.size(), 1u);
  ASSERT_EQ(wireA.answers.size(), 1u);
  // The same packet again, as a resend or a replay.
  wireA.Deliver(IdA, wireA.sent[0], {}, Context());
  EXPECT_EQ(received.size(), 1u);
  ASSERT_EQ(wireA.answers.size(), 2u);
  EXPECT_EQ(wireA.answers[1].payload, wireA.answers[0].payload);
  // The next serial number is delivered as usual.
  SendFromA(a);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(SecureNetworkEncryptionTest, WrongTargetAndForeignSenderAreRefused)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  const auto b = Make(wireB, IdA, 1000, 50);
  Listen(b);
  const auto results = SendFromA(a, 4242);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], make_error_code(SecureNetworkTransportError::FailedToSend));
  EXPECT_TRUE(wireA.sent.empty());
  EXPECT_TRUE(log.Contains(L"SecureNetworkEncryption::SendPacket: invalid target ID (4242)"));

  // A peer that claims another sender inside the encrypted part.
  const auto impostor = Make(wireA, IdB, 50, 1000);
  kxhelper::BCommand ping(1);
  impostor->SendPacket(IdB, 300300, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(ping)),
                       {}, Context());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].error, make_error_code(SecureNetworkTransportError::InvalidData));
  EXPECT_TRUE(log.Contains(L"SecureNetworkEncryption::DecryptSecurePacket: invalid sender ID (300300)"));
}

TEST_F(SecureNetworkEncryptionTest, TamperedPacketIsRefused)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  const auto b = Make(wireB, IdA, 1000, 50);
  Listen(b);
  wireA.hold = true;
  SendFromA(a);
  kxhelper::BCommand packet = *GetBCommandFromPayload(wireA.sent[0]);
  const kxhelper::ByteArrayTuple sealed = kxhelper::CopyByteArrayTuple(packet.GetParam(3));
  sealed.get<1>()[sealed.get<0>() - 1] ^= 1;
  packet.AddParamByteArray(3, sealed);
  wireA.Deliver(IdA, boost::make_shared<BCommandPayload>(boost::make_shared<kxhelper::BCommand>(packet)), {},
                Context());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].error, make_error_code(SecureNetworkTransportError::InvalidData));
  EXPECT_TRUE(log.Contains(L"SecureNetworkEncryption::DecryptSecurePacket: decryption of payload failed"));
}

TEST_F(SecureNetworkEncryptionTest, PythonCryptographyOpensACapturedPacket)
{
  const auto a = Make(wireA, IdB, 50, 1000);
  wireA.hold = true;
  SendFromA(a);
  const kxhelper::BCommand packet = *GetBCommandFromPayload(wireA.sent[0]);
  const std::string folder = kxencrypttest::ScratchFolder("SecurePacketPython");
  kxencrypttest::WriteFile(folder + "/packet.bin", packet.GetParam(3));
  kxencrypttest::WriteFile(folder + "/material.bin", material);
  const std::string script = folder + "/open.py";
  std::ofstream(script) << "import struct, sys\n"
                           "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
                           "folder = sys.argv[1]\n"
                           "sealed = open(folder + '/packet.bin', 'rb').read()\n"
                           "key = open(folder + '/material.bin', 'rb').read()[:32]\n"
                           "n = struct.unpack('<I', sealed[:4])[0]\n"
                           "plain = AESGCM(key).decrypt(sealed[4:4 + n], sealed[4 + n:], None)\n"
                           "open(folder + '/plain.bin', 'wb').write(plain)\n";
  ASSERT_EQ(kxencrypttest::Run("python3 '" + script + "' '" + folder + "'"), 0);
  kxhelper::BCommand securePayload;
  ASSERT_TRUE(securePayload.DeserializeExact(kxencrypttest::ReadFile(folder + "/plain.bin")));
  EXPECT_EQ(securePayload.GetCommandType(), 12);
  EXPECT_EQ(securePayload.GetParamUInt(1).second, IdA);
  EXPECT_EQ(securePayload.GetParamUInt(2).second, IdB);
  EXPECT_EQ(securePayload.GetParamUInt(3).second, 1000u);
  EXPECT_EQ(securePayload.GetParamUInt(4).second, 2u);
}

} // namespace SecureNetworkEncryptionTests
