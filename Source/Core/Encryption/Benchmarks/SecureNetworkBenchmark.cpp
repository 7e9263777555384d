// The handshake and the secure packets beside the same work done bare. A handshake costs four
// PSS signatures, ten PSS verifications (per hello: the CA against the root, the certificate
// against the CA, the validity proof and the message; one per finish), three OAEP encryptions and
// three OAEP decryptions; the bare variant does exactly those with Crypto++. A secure packet
// costs one AES-GCM encryption of the payload with its framing; the bare variant encrypts the
// same 1,400 bytes with a fresh IV.

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeClient.h"
#include "Core/Encryption/Handshake/HandshakeServer.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/HandshakeSupportedHashes.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Handshake/UnicastHandshakeClientExtension.h"
#include "Core/Encryption/Handshake/UnicastHandshakeServerExtension.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryption.h"
#include "Core/Encryption/Tests/FakeCertificateManager.h"
#include "Core/Encryption/Tests/FakeSecureNetworkPlattform.h"
#include "Core/Encryption/Tests/FakeStrand.h"
#include "TestSupport/TestData.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pssr.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <string>
#include <vector>

namespace SecureNetworkBenchmark
{

using namespace kxencrypt;

kxhelper::ByteArrayTuple Data(const std::string& name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("Certificates/" + name));
}

boost::shared_ptr<CryptoKeyRSA> Key(const std::string& name)
{
  return boost::make_shared<CryptoKeyRSA>(Data(name), RandomSource());
}

struct Side
{
  Side(uint32_t id, const std::string& name, const std::string& proof)
  {
    platform->portwellId = id;
    platform->localIds = {id};
    platform->root = Certificate(Data("root-test.cert"));
    platform->ca = Certificate(Data("ca.cert"));
    certificates->data = CertificateData{Certificate(Data(name + ".cert")), Key(name + ".key")};
    certificates->proof = kxhelper::CByteArrayWrapper(Data(proof), true);
    certificates->ca = platform->ca;
  }
  boost::shared_ptr<kxencrypttest::FakeStrand> strand = boost::make_shared<kxencrypttest::FakeStrand>();
  boost::shared_ptr<kxencrypttest::FakeSecureNetworkPlattform> platform =
      boost::make_shared<kxencrypttest::FakeSecureNetworkPlattform>();
  boost::shared_ptr<kxencrypttest::FakeCertificateManager> certificates =
      boost::make_shared<kxencrypttest::FakeCertificateManager>();
};

void Handshake(benchmark::State& state)
{
  Side client(123456789, "machine", "revocation.result");
  Side server(200000, "server", "server.revocation.result");
  const auto hashes = boost::make_shared<HandshakeSupportedHashes>();
  const auto ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  const auto factory = boost::make_shared<CommandCryptoFactory>();
  for (auto _ : state)
  {
    const auto clientSide = HandshakeClient::Create(
        HandshakeInitializationData(123456789, 200000, 1, 0),
        kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(client.strand), client.platform, client.certificates,
        hashes, ciphers, factory, boost::make_shared<UnicastHandshakeClientExtension>());
    const auto serverSide = HandshakeServer::Create(
        HandshakeInitializationData(200000, 0, 2, 0),
        kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>>(server.strand), server.platform, server.certificates,
        hashes, ciphers, factory, boost::make_shared<UnicastHandshakeServerExtension>());
    boost::optional<kxhelper::CByteArrayWrapper> message;
    IHandshakeHandler::Result last = IHandshakeHandler::Failed;
    const auto callback = [&](IHandshakeHandler::Result result, Context, uint32_t,
                              boost::optional<kxhelper::CByteArrayWrapper> sent, const boost::system::error_code&) {
      last = result;
      message = sent;
    };
    clientSide->Connect(callback, Context());
    client.strand->RunAll();
    for (int i = 0; i < 4 && message; ++i)
    {
      const kxhelper::BCommand command = kxhelper::BCommand::FromByteArray(message->GetTuple());
      message.reset();
      if (i % 2 == 0)
      {
        serverSide->HandleBCommand(command, callback, Context());
        server.strand->RunAll();
      }
      else
      {
        clientSide->HandleBCommand(command, callback, Context());
        client.strand->RunAll();
      }
    }
    if (last != IHandshakeHandler::Finished)
      state.SkipWithError("handshake did not finish");
  }
}

CryptoPP::RandomNumberGenerator& Rng()
{
  static thread_local CryptoPP::AutoSeededRandomPool pool;
  return pool;
}

void BareHandshakeRsa(benchmark::State& state)
{
  using Pss = CryptoPP::RSASS<CryptoPP::PSS, CryptoPP::SHA512>;
  using Oaep = CryptoPP::RSAES<CryptoPP::OAEP<CryptoPP::SHA1>>;
  const auto clientKey = Key("machine.key");
  const auto serverKey = Key("server.key");
  const std::vector<unsigned char> message(700, 0x42);
  const std::vector<unsigned char> aesKey(40, 0x17);
  const Pss::Signer signer(*clientKey->GetPrivateKey());
  std::vector<unsigned char> signature(signer.MaxSignatureLength());
  signer.SignMessage(Rng(), message.data(), message.size(), signature.data());
  for (auto _ : state)
  {
    for (int i = 0; i < 4; ++i)
    {
      const Pss::Signer s(*(i % 2 ? serverKey : clientKey)->GetPrivateKey());
      std::vector<unsigned char> out(s.MaxSignatureLength());
      benchmark::DoNotOptimize(s.SignMessage(Rng(), message.data(), message.size(), out.data()));
    }
    for (int i = 0; i < 10; ++i)
    {
      const Pss::Verifier v(*clientKey->GetPublicKey());
      benchmark::DoNotOptimize(v.VerifyMessage(message.data(), message.size(), signature.data(), signature.size()));
    }
    for (int i = 0; i < 3; ++i)
    {
      const auto& key = i == 1 ? serverKey : clientKey;
      const Oaep::Encryptor e(*key->GetPublicKey());
      std::vector<unsigned char> sealed(e.CiphertextLength(aesKey.size()));
      e.Encrypt(Rng(), aesKey.data(), aesKey.size(), sealed.data());
      const Oaep::Decryptor d(*key->GetPrivateKey());
      std::vector<unsigned char> opened(d.MaxPlaintextLength(sealed.size()));
      benchmark::DoNotOptimize(d.Decrypt(Rng(), sealed.data(), sealed.size(), opened.data()));
    }
  }
}

class Sink : public ISecureNetworkTransport
{
public:
  void SendPacket(uint32_t, uint32_t, boost::shared_ptr<IPayload> payload, AnswerCallback, Context) override
  {
    benchmark::DoNotOptimize(payload.get());
  }
  boost::signals2::connection RegisterReceiveCallback(const ReceiveCallback&) override
  {
    return boost::signals2::connection();
  }
};

void SecurePacket1400(benchmark::State& state)
{
  const auto ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  const auto factory = boost::make_shared<CommandCryptoFactory>();
  const auto material = kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(64, 0x5A));
  const auto key = ciphers->CreateCipherFactory(3)->CreateKeyFromRandomData(material);
  const auto settings = boost::make_shared<const KeepAliveEncryptionSettings>(
      200000, 7, 1, 1, std::vector<uint32_t>{200000}, 3, key, material, 0);
  const auto encryption = boost::make_shared<SecureNetworkEncryption>(
      boost::make_shared<Sink>(), settings, boost::make_shared<RandomSource>(),
      [&](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
        return factory->CreateSymDecryptor(k, ciphers->CreateCipherFactory(type));
      },
      [&](uint32_t type, const boost::shared_ptr<ICryptoKey>& k) {
        return factory->CreateSymEncryptor(k, ciphers->CreateCipherFactory(type));
      });
  const auto payload =
      boost::make_shared<ByteArrayPayload>(kxhelper::MakeByteArrayTuple(std::vector<unsigned char>(1400, 0x33)));
  for (auto _ : state)
    encryption->SendPacket(200000, 123456789, payload, ISecureNetworkTransport::AnswerCallback(), Context());
  state.SetBytesProcessed(int64_t(state.iterations()) * 1400);
}

void BareAesGcm1400(benchmark::State& state)
{
  const std::vector<unsigned char> key(32, 0x5A);
  const std::vector<unsigned char> plaintext(1400, 0x33);
  for (auto _ : state)
  {
    std::vector<unsigned char> out(4 + 12 + plaintext.size() + 16);
    Rng().GenerateBlock(out.data() + 4, 12);
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), out.data() + 4, 12);
    gcm.ProcessString(out.data() + 16, plaintext.data(), plaintext.size());
    gcm.TruncatedFinal(out.data() + 16 + plaintext.size(), 16);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1400);
}

BENCHMARK(Handshake)->Unit(benchmark::kMillisecond);
BENCHMARK(BareHandshakeRsa)->Unit(benchmark::kMillisecond);
BENCHMARK(SecurePacket1400);
BENCHMARK(BareAesGcm1400);

} // namespace SecureNetworkBenchmark
