#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/ClientHandshake.h"
#include "Core/Encryption/Handshake/ClientHello.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/HandshakeSupportedHashes.h"
#include "Core/Encryption/Handshake/HashFactory.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/ServerHandshake.h"
#include "Core/Encryption/Handshake/ServerHello.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/ISignatureRSA.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace HandshakeMessageTests
{

using namespace kxencrypt;
using namespace kxencrypt::Commands;
using namespace HandshakeTestSupport;

kxhelper::BCommand MessageCommand(uint8_t type)
{
  return kxhelper::BCommand(type, 15, boost::shared_ptr<const kxhelper::BCommand>());
}

class HandshakeMessageTest : public ::testing::Test
{
protected:
  ClientHello::Builder HelloBuilder(const Certificate& certificate = Machine(), bool withProof = true,
                                    std::vector<uint32_t> cipherList = {3, 1, 2},
                                    std::vector<uint32_t> hashList = {2, 1})
  {
    ClientHello::Builder builder;
    builder.SetDestinationID(900)
        .SetSenderID(123456789)
        .SetCertificate(certificate)
        .SetRandom(kxhelper::MakeByteArrayTuple("0123456789abcdef", 16))
        .SetSupportedCiphers(cipherList)
        .SetSupportedHashes(hashList)
        .SetHandshakeVersion(1)
        .SetValidityProof(withProof ? Proof() : kxhelper::ByteArrayTuple())
        .SetConnectionID(77);
    return builder;
  }
  ServerHelloInner::Builder InnerBuilder(uint32_t cipher = 3)
  {
    ServerHelloInner::Builder builder;
    builder.SetDestinationID(123456789)
        .SetSenderID(123456789)
        .SetCertificate(Machine())
        .SetCipherChoice(cipher)
        .SetHashChoice(2)
        .SetRandom(kxhelper::MakeByteArrayTuple("fedcba9876543210", 16))
        .SetHandshakeVersion(1)
        .SetValidityProof(Proof());
    return builder;
  }
  std::optional<ClientHello> ReadHello(const kxhelper::BCommand& command)
  {
    return ClientHello::FromBCommand(command, *certificateVerifier, *verifierFactory, Now());
  }
  ServerHello BuildServerHello(const ServerHelloInner& inner)
  {
    ServerHello::Builder builder;
    builder.SetDestinationID(123456789).SetSenderID(900).SetClientConnectionID(77).SetServerConnectionID(88);
    builder.SetServerHelloInner(inner);
    auto hello = builder.Build(*factory.CreateAsymEncryptorFactory(MachinePublicKey(), ciphers), random);
    EXPECT_TRUE(hello);
    return *hello;
  }
  std::optional<ServerHelloInner> Open(const ServerHello& hello)
  {
    return hello.DecryptPayload(*factory.CreateAsymDecryptorFactory(MachineKey(), ciphers), *certificateVerifier,
                                *verifierFactory, random, Now());
  }

  boost::shared_ptr<const ISupportedCiphers> ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  boost::shared_ptr<const ISupportedHashes> hashes = boost::make_shared<HandshakeSupportedHashes>();
  CommandCryptoFactory factory;
  RandomSource random;
  boost::shared_ptr<ISignatureRSA> signer = factory.CreateSigner(MachineKey());
  boost::shared_ptr<ICommandCertificateVerifier> certificateVerifier = factory.CreateCertificateVerifier(Root(), CA());
  boost::shared_ptr<ICommandSignatureVerifier::IFactory> verifierFactory = factory.CreateSignatureVerifierFactory();
  zeliotest::LogCapture log{0};
};

TEST_F(HandshakeMessageTest, FourMessagesTravelAndTranscriptsAgree)
{
  const auto hello = HelloBuilder().SetSenderIDs({123456789, 5}).SetConnectionMode(1).Build(*signer, random);
  ASSERT_TRUE(hello);
  const auto received = ReadHello(kxhelper::BCommand::FromByteArray(hello->ToByteArray()));
  ASSERT_TRUE(received);
  EXPECT_EQ(received->GetDestinationID(), 900u);
  EXPECT_EQ(received->GetSupportedCiphers(), (std::vector<uint32_t>{3, 1, 2}));
  EXPECT_EQ(received->GetSupportedHashes(), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(received->GetConnectionID(), 77u);
  EXPECT_EQ(received->GetSenderIDs(), (std::vector<uint32_t>{123456789, 5}));
  EXPECT_EQ(received->GetCertificate().GetPortwellID().first, 123456789u);

  const auto inner = InnerBuilder().Build(*signer, random);
  ASSERT_TRUE(inner);
  const ServerHello serverHello = BuildServerHello(*inner);
  const auto serverHelloRead = ServerHello::FromBCommand(kxhelper::BCommand::FromByteArray(serverHello.ToByteArray()));
  ASSERT_TRUE(serverHelloRead);
  EXPECT_EQ(serverHelloRead->GetServerConnectionID(), 88u);
  const auto innerRead = Open(*serverHelloRead);
  ASSERT_TRUE(innerRead);
  EXPECT_EQ(innerRead->GetCipherChoice(), 3u);
  EXPECT_EQ(innerRead->GetConnectionMode(), 1);
  EXPECT_FALSE(innerRead->GetSenderIDs());

  // Both sides feed the same transcript.
  CryptoHashSHA2_512 clientHash;
  CryptoHashSHA2_512 serverHash;
  hello->UpdateHash(clientHash);
  innerRead->UpdateHash(clientHash);
  received->UpdateHash(serverHash);
  inner->UpdateHash(serverHash);

  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto connectionKey = cipherFactory->GenerateKey(random);
  const auto finish = ClientHandshakeFinish::Builder()
                          .SetDigest(clientHash.Final())
                          .SetSecret(kxhelper::MakeByteArrayTuple("s", 1))
                          .Build(*signer, random);
  ASSERT_TRUE(finish);
  const auto clientHandshake = ClientHandshake::Builder()
                                   .SetServerConnectionID(88)
                                   .SetStartSerialNumber(0xCAFE)
                                   .SetClientHandshakeFinish(*finish)
                                   .Build(*factory.CreateAsymEncryptor(MachinePublicKey(), cipherFactory),
                                          *factory.CreateSymEncryptor(connectionKey, cipherFactory), random);
  ASSERT_TRUE(clientHandshake);
  const auto handshakeRead = ClientHandshake::FromBCommand(clientHandshake->GetBCommand());
  ASSERT_TRUE(handshakeRead);
  const auto machineVerifier = factory.CreateSignatureVerifier(Machine());
  const auto finishRead = handshakeRead->DecryptPayload(*factory.CreateAsymDecryptor(MachineKey(), cipherFactory),
                                                        *machineVerifier, random);
  ASSERT_TRUE(finishRead);
  EXPECT_TRUE(serverHash.Verify(finishRead->GetDigest()));
  EXPECT_EQ(handshakeRead->DecryptStartSerialNumber(*factory.CreateSymDecryptor(connectionKey, cipherFactory), random),
            0xCAFEu);
  EXPECT_FALSE(handshakeRead->GetSetEncryptionPayload());

  const auto serverFinish =
      ServerHandshakeFinish::Builder().SetDigest(kxhelper::MakeByteArrayTuple("d", 1)).Build(*signer, random);
  ASSERT_TRUE(serverFinish);
  const auto serverHandshake = ServerHandshake::Builder()
                                   .SetClientConnectionID(77)
                                   .SetStartSerialNumber(0xBEEF)
                                   .SetServerHandshakeFinish(*serverFinish)
                                   .Build(*factory.CreateAsymEncryptor(MachinePublicKey(), cipherFactory),
                                          *factory.CreateSymEncryptor(connectionKey, cipherFactory), random);
  ASSERT_TRUE(serverHandshake);
  // The server's ids: data 2, key 3, switch 4.
  for (uint8_t id : {1, 2, 3, 4})
    EXPECT_TRUE(serverHandshake->GetBCommand().HasParam(id));
  EXPECT_FALSE(serverHandshake->GetBCommand().HasParam(5));
  const auto serverFinishRead = serverHandshake->DecryptPayload(
      *factory.CreateAsymDecryptor(MachineKey(), cipherFactory), *machineVerifier, random);
  ASSERT_TRUE(serverFinishRead);
  EXPECT_EQ(serverFinishRead->GetDigest(), kxhelper::MakeByteArrayTuple("d", 1));
  EXPECT_EQ(
      serverHandshake->DecryptStartSerialNumber(*factory.CreateSymDecryptor(connectionKey, cipherFactory), random),
      0xBEEFu);
}

TEST_F(HandshakeMessageTest, HelloListsEveryOptionalIdAndReadsWithoutThem)
{
  const CertificateData selfSigned = CertificateCreatorMachine(123456789, {}).Create(true, MachineKey());
  const auto hello = HelloBuilder(selfSigned.certificate, false).Build(*signer, random);
  ASSERT_TRUE(hello);
  const kxhelper::BCommand& command = hello->GetBCommand();
  EXPECT_EQ(command.GetParamCopy(10),
            kxhelper::MakeByteArrayTuple("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0c\x0d\x0e", 13));
  EXPECT_FALSE(command.HasParam(8));
  // Each absent optional id is covered as its id and a zero length.
  const kxhelper::ByteArrayTuple signable = CreateSignableRepresentation(command, 10);
  const std::vector<unsigned char> tail(signable.get<1>().get() + signable.get<0>() - 15,
                                        signable.get<1>().get() + signable.get<0>());
  EXPECT_EQ(tail, (std::vector<unsigned char>{12, 0, 0, 0, 0, 13, 0, 0, 0, 0, 14, 0, 0, 0, 0}));
  EXPECT_TRUE(ClientHello::FromBCommand(command, *factory.CreateSelfSignedCertificateVerifier(), *verifierFactory,
                                        boost::posix_time::ptime()));
}

TEST_F(HandshakeMessageTest, HelloWithoutCiphersIsNotBuilt)
{
  EXPECT_FALSE(HelloBuilder(Machine(), true, {}).Build(*signer, random));
  EXPECT_FALSE(HelloBuilder(Machine(), true, {3}, {}).Build(*signer, random));
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(HandshakeMessageTest, ReaderRefusesTamperedAndUnlistedParameters)
{
  const auto hello = HelloBuilder().Build(*signer, random);
  ASSERT_TRUE(hello);
  EXPECT_TRUE(ReadHello(hello->GetBCommand()));

  kxhelper::BCommand tampered = hello->GetBCommand();
  tampered.AddParamUInt(1, 901);
  EXPECT_FALSE(ReadHello(tampered));
  EXPECT_TRUE(log.Contains(L"ClientHello::VerifySignature: signature verification failed"));

  // Parameter 13 carried but not listed, with a valid signature over the shorter list.
  kxhelper::BCommand unlisted = hello->GetBCommand();
  unlisted.AddParamByte(13, 1);
  const unsigned char list[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14};
  unlisted.AddParam(10, list, sizeof list);
  unlisted.AddParamByteArray(11, signer->Sign(CreateSignableRepresentation(unlisted, 10), random));
  log.Clear();
  EXPECT_FALSE(ReadHello(unlisted));
  EXPECT_TRUE(log.Contains(L"CommandSignatureVerifier::Verify: parameters are missing or not signed: 13,"));

  kxhelper::BCommand noCertificate = hello->GetBCommand();
  noCertificate.RemoveParam(3);
  log.Clear();
  EXPECT_FALSE(ReadHello(noCertificate));
  EXPECT_TRUE(log.Texts().empty());

  EXPECT_FALSE(ReadHello(MessageCommand(2)));
  EXPECT_TRUE(log.Contains(L"ClientHello::FromBCommand: invalid BCommand type (CC=15 CT=2)"));

  kxhelper::BCommand expiredProofTime = hello->GetBCommand();
  EXPECT_FALSE(ClientHello::FromBCommand(expiredProofTime, *certificateVerifier, *verifierFactory,
                                         boost::posix_time::ptime(boost::gregorian::date(2040, 1, 1))));
  EXPECT_TRUE(log.Contains(L"ClientHello::VerifyCertificate: certificate validation failed"));
}

TEST_F(HandshakeMessageTest, ConnectionModes)
{
  EXPECT_EQ(ClientHello::ConnectionModeOf(MessageCommand(2)), 0);
  EXPECT_EQ(ClientHello::ConnectionModeOf(kxhelper::BCommand(1)), 0);
  EXPECT_EQ(ClientHello::ConnectionModeOf(MessageCommand(1)), 1);
  const auto hello = HelloBuilder().SetConnectionMode(3).Build(*signer, random);
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->GetConnectionMode(), 3);
}

TEST_F(HandshakeMessageTest, ServerHelloChecksItsCipherChoice)
{
  const auto inner = InnerBuilder().Build(*signer, random);
  ASSERT_TRUE(inner);
  kxhelper::BCommand withoutChoice = BuildServerHello(*inner).GetBCommand();
  withoutChoice.RemoveParam(5);
  EXPECT_FALSE(Open(*ServerHello::FromBCommand(withoutChoice)));
  EXPECT_TRUE(log.Contains(L"ServerHello::DecryptPayload: invalid encryption chipher (0)"));

  // An AES-EAX outer choice over an inner that chose AES-GCM.
  const auto gcmInner = InnerBuilder(3).Build(*signer, random);
  kxhelper::BCommand mismatch = BuildServerHello(*gcmInner).GetBCommand();
  const auto envelope = factory.CreateAsymEncryptor(MachinePublicKey(), ciphers->CreateCipherFactory(1))
                            ->Encrypt(gcmInner->GetBCommand(), random);
  mismatch.AddParamUInt(5, 1);
  mismatch.AddParamByteArray(4, envelope->first);
  mismatch.AddParamByteArray(3, envelope->second);
  log.Clear();
  EXPECT_FALSE(Open(*ServerHello::FromBCommand(mismatch)));
  EXPECT_TRUE(log.Contains(L"ServerHello::DecryptPayload: outer encryption choice differs from inner (1 != 3)"));
}

TEST_F(HandshakeMessageTest, SwitchCommandNeedsAFourByteSerialNumber)
{
  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto key = cipherFactory->GenerateKey(random);
  const auto encryptor = factory.CreateSymEncryptor(key, cipherFactory);
  const auto decryptor = factory.CreateSymDecryptor(key, cipherFactory);
  for (uint64_t length : {2u, 5u})
  {
    kxhelper::BCommand switchCommand = MessageCommand(6);
    switchCommand.AddParam(1, "12345", length);
    kxhelper::BCommand handshake = MessageCommand(4);
    handshake.AddParamByteArray(2, *encryptor->Encrypt(switchCommand, random));
    log.Clear();
    EXPECT_FALSE(ClientHandshake::FromBCommand(handshake)->DecryptStartSerialNumber(*decryptor, random));
    EXPECT_TRUE(log.ContainsSubstring(L"ClientHandshakeFinish::DecryptStartSerialNumber: serial number parameter "
                                      L"missing (CC=15 CT=6"));
  }
  kxhelper::BCommand wrongType = MessageCommand(4);
  wrongType.AddParamByteArray(2, *encryptor->Encrypt(MessageCommand(9), random));
  EXPECT_FALSE(ClientHandshake::FromBCommand(wrongType)->DecryptStartSerialNumber(*decryptor, random));
  EXPECT_TRUE(log.ContainsSubstring(L"ClientHandshakeFinish::DecryptStartSerialNumber: invalid switch BCommand type"));
}

TEST_F(HandshakeMessageTest, ServerFinishWithoutDigestIsWrittenAndRead)
{
  const auto finish = ServerHandshakeFinish::Builder().Build(*signer, random);
  ASSERT_TRUE(finish);
  const auto read =
      ServerHandshakeFinish::FromBCommand(finish->GetBCommand(), *factory.CreateSignatureVerifier(Machine()));
  ASSERT_TRUE(read);
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(read->GetDigest()));
}

TEST_F(HandshakeMessageTest, SupportedEncryptionsOnlyInMulticastMode)
{
  const auto multicast = InnerBuilder().SetConnectionMode(2).Build(*signer, random);
  EXPECT_TRUE(multicast->GetSupportedEncryptions().empty());
  EXPECT_TRUE(log.Texts().empty());
  const auto withList = InnerBuilder().SetConnectionMode(2).SetSupportedEncryptions({1, 1}).Build(*signer, random);
  EXPECT_EQ(withList->GetSupportedEncryptions(), (std::vector<uint32_t>{1, 1}));
  const auto unicast = InnerBuilder().Build(*signer, random);
  EXPECT_TRUE(unicast->GetSupportedEncryptions().empty());
  EXPECT_TRUE(log.Contains(L"ServerHelloInner::GetSupportedEncryptions: Should only be called in multicast mode"));
}

TEST_F(HandshakeMessageTest, SettingsTravelAndTheConfirmDigestCoversConfirmAndItsZero)
{
  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto key = cipherFactory->GenerateKey(random);
  const auto encryptor = factory.CreateSymEncryptor(key, cipherFactory);
  const auto decryptor = factory.CreateSymDecryptor(key, cipherFactory);
  kxhelper::BCommand settings = MessageCommand(23);
  settings.AddParam(1, "meeting key", 11);

  const auto payload = SetEncryptionPayload::Builder(settings).Build(*encryptor, random);
  ASSERT_TRUE(payload);
  EXPECT_FALSE(SetEncryptionPayload::Builder(std::nullopt).Build(*encryptor, random));
  const auto decrypted =
      SetEncryptionPayload::FromBCommand(payload->GetBCommand())->DecryptSettings(*decryptor, random);
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(decrypted->Serialize(), settings.Serialize());
  EXPECT_FALSE(SetEncryptionPayload::FromBCommand(MessageCommand(22)));

  CryptoHashSHA2_512 hash;
  const auto confirm = SetEncryptionConfirm::Builder(settings).Build(hash, *encryptor, random);
  ASSERT_TRUE(confirm);
  kxhelper::BCommand handshake = MessageCommand(7);
  EXPECT_FALSE(
      ServerHandshake::FromBCommand(handshake)->VerifySetEncryptionConfirm(*decryptor, random, hash, settings));
  handshake.AddParamByteArray(5, MessageCommand(24).Serialize());
  CryptoHashSHA2_512 second;
  EXPECT_FALSE(
      ServerHandshake::FromBCommand(handshake)->VerifySetEncryptionConfirm(*decryptor, random, second, settings));
  handshake.AddParamByteArray(5, confirm->GetBCommand().Serialize());
  CryptoHashSHA2_512 third;
  EXPECT_TRUE(
      ServerHandshake::FromBCommand(handshake)->VerifySetEncryptionConfirm(*decryptor, random, third, settings));

  // The digest is SHA-512 over "confirm", its zero byte and the serialized settings.
  CryptoHashSHA2_512 expected;
  expected.Update(kxhelper::MakeByteArrayTuple("confirm", 8));
  expected.Update(settings.Serialize());
  EXPECT_EQ(*decryptor->Decrypt(confirm->GetBCommand().GetParam(1), random), expected.Final());
  CryptoHashSHA2_512 sevenLetters;
  sevenLetters.Update(kxhelper::MakeByteArrayTuple("confirm", 7));
  sevenLetters.Update(settings.Serialize());
  EXPECT_NE(*decryptor->Decrypt(confirm->GetBCommand().GetParam(1), random), sevenLetters.Final());
}

TEST_F(HandshakeMessageTest, OpensslVerifiesTheHelloSignature)
{
  const auto hello = HelloBuilder().Build(*signer, random);
  ASSERT_TRUE(hello);
  EXPECT_TRUE(CertificateTestSupport::OpensslVerifiesPss(
      "machine.pub.pem", CertificateTestSupport::ToBytes(CreateSignableRepresentation(hello->GetBCommand(), 10)),
      CertificateTestSupport::ToBytes(hello->GetBCommand().GetParam(11))));
}

} // namespace HandshakeMessageTests
