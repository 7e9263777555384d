// The handshake readers meet bytes from any peer: the four messages with their nested signed,
// hybrid-encrypted and symmetric commands, and the command cryptors' decryption. The first byte
// picks the reader, the rest is the received command (or ciphertext). Nothing may throw out of
// a reader, and nothing unsigned by the test machine key may be accepted.
//
// Keys and certificates come from Tests/Data/Certificates (TestSupport/TestData.h).
#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/ClientHandshake.h"
#include "Core/Encryption/Handshake/ClientHello.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ServerHandshake.h"
#include "Core/Encryption/Handshake/ServerHello.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "TestSupport/TestData.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>

namespace HandshakeMessageFuzzerDetail
{

kxhelper::ByteArrayTuple Data(const char* name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData(std::string("Certificates/") + name));
}

struct Fixture
{
  kxencrypt::CommandCryptoFactory factory;
  kxencrypt::RandomSource random;
  boost::shared_ptr<const kxencrypt::ISupportedCiphers> ciphers =
      boost::make_shared<kxencrypt::HandshakeSupportedCiphers>();
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> key =
      boost::make_shared<kxencrypt::CryptoKeyRSA>(Data("machine.key"), kxencrypt::RandomSource());
  kxencrypt::Certificate machine{Data("machine.cert")};
  boost::shared_ptr<kxencrypt::ICommandCertificateVerifier> certificateVerifier = factory.CreateCertificateVerifier(
      kxencrypt::Certificate(Data("root-test.cert")), kxencrypt::Certificate(Data("ca.cert")));
  boost::shared_ptr<kxencrypt::ICommandCertificateVerifier> selfSigned = factory.CreateSelfSignedCertificateVerifier();
  boost::shared_ptr<kxencrypt::ICommandSignatureVerifier::IFactory> verifierFactory =
      factory.CreateSignatureVerifierFactory();
  boost::shared_ptr<kxencrypt::ICommandSignatureVerifier> machineVerifier = factory.CreateSignatureVerifier(machine);
  boost::shared_ptr<const kxencrypt::CipherFactory> gcm = ciphers->CreateCipherFactory(3);
  // A fixed connection key, so seeds can carry symmetric parts.
  boost::shared_ptr<kxencrypt::ICryptoKey> connectionKey =
      gcm->CreateKeyFromRandomData(kxhelper::MakeZeroedByteArrayTuple(32));
  boost::posix_time::ptime now{boost::gregorian::date(2030, 1, 1)};
};

const Fixture& GetFixture()
{
  static const Fixture fixture;
  return fixture;
}

} // namespace HandshakeMessageFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace kxencrypt;
  using namespace kxencrypt::Commands;
  const auto& f = HandshakeMessageFuzzerDetail::GetFixture();
  if (size < 1)
    return 0;
  const kxhelper::ByteArrayTuple rest = kxhelper::MakeByteArrayTuple(data + 1, size - 1);
  const kxhelper::BCommand command = kxhelper::BCommand::FromByteArray(rest);
  const auto symmetric = f.factory.CreateSymDecryptor(f.connectionKey, f.gcm);
  const auto asymmetric = f.factory.CreateAsymDecryptor(f.key, f.gcm);
  switch (data[0] % 6)
  {
  case 0:
    ClientHello::FromBCommand(command, *f.certificateVerifier, *f.verifierFactory, f.now);
    ClientHello::FromBCommand(command, *f.selfSigned, *f.verifierFactory, f.now);
    ClientHello::ConnectionModeOf(command);
    break;
  case 1:
    if (const auto hello = ServerHello::FromBCommand(command))
    {
      const auto decryptors = f.factory.CreateAsymDecryptorFactory(f.key, f.ciphers);
      if (const auto inner = hello->DecryptPayload(*decryptors, *f.selfSigned, *f.verifierFactory, f.random, f.now))
        inner->GetSupportedEncryptions();
    }
    break;
  case 2:
    if (const auto handshake = ClientHandshake::FromBCommand(command))
    {
      handshake->DecryptPayload(*asymmetric, *f.machineVerifier, f.random);
      handshake->DecryptStartSerialNumber(*symmetric, f.random);
      if (const auto payload = handshake->GetSetEncryptionPayload())
        payload->DecryptSettings(*symmetric, f.random);
    }
    break;
  case 3:
    if (const auto handshake = ServerHandshake::FromBCommand(command))
    {
      handshake->DecryptPayload(*asymmetric, *f.machineVerifier, f.random);
      handshake->DecryptStartSerialNumber(*symmetric, f.random);
      CryptoHashSHA2_512 hash;
      handshake->VerifySetEncryptionConfirm(*symmetric, f.random, hash, command);
    }
    break;
  case 4:
    symmetric->Decrypt(rest, f.random);
    symmetric->Decrypt(command, 1, f.random);
    break;
  default:
    asymmetric->Decrypt(command, 4, 3, f.random);
    break;
  }
  return 0;
}
