#include "Core/Encryption/Cipher/CipherRSA.h"
#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace CommandCryptorTests
{

using namespace kxencrypt;
using namespace HandshakeTestSupport;

kxhelper::BCommand Sample()
{
  kxhelper::BCommand command(5, 15, boost::shared_ptr<const kxhelper::BCommand>());
  command.AddParam(1, "digest", 6);
  command.AddParamUInt(2, 0xA1B2C3D4);
  return command;
}

class CommandCryptorTest : public ::testing::Test
{
protected:
  boost::shared_ptr<const ISupportedCiphers> ciphers = boost::make_shared<HandshakeSupportedCiphers>();
  CommandCryptoFactory factory;
  RandomSource random;
  zeliotest::LogCapture log{0};
  boost::shared_ptr<ICommandAsymEncryptor::IFactory> encryptors =
      factory.CreateAsymEncryptorFactory(MachinePublicKey(), ciphers);
  boost::shared_ptr<ICommandAsymDecryptor::IFactory> decryptors =
      factory.CreateAsymDecryptorFactory(MachineKey(), ciphers);

  // The envelope placed as ClientHandshake places it: key 4, data 3.
  kxhelper::BCommand Envelope(uint32_t cipherType)
  {
    const auto envelope = encryptors->Create(cipherType)->Encrypt(Sample(), random);
    EXPECT_TRUE(envelope);
    kxhelper::BCommand carrier(4, 15, boost::shared_ptr<const kxhelper::BCommand>());
    carrier.AddParamByteArray(4, envelope->first);
    carrier.AddParamByteArray(3, envelope->second);
    return carrier;
  }
};

TEST_F(CommandCryptorTest, HybridRoundTripForEveryCipher)
{
  for (uint32_t type : {1u, 2u, 3u})
  {
    const auto opened = decryptors->Create(type)->Decrypt(Envelope(type), 4, 3, random);
    ASSERT_TRUE(opened) << type;
    EXPECT_EQ(opened->Serialize(), Sample().Serialize());
  }
}

TEST_F(CommandCryptorTest, FactoriesRefuseUnsupportedTypes)
{
  for (uint32_t type : {0u, 4u})
  {
    EXPECT_FALSE(encryptors->Create(type));
    EXPECT_FALSE(decryptors->Create(type));
  }
  EXPECT_TRUE(log.Contains(L"CommandAsymEncryptor::Factory::Create: unsupported encryption type (4)"));
  EXPECT_TRUE(log.Contains(L"CommandAsymDecryptor::Factory::Create: unsupported encryption type (0)"));
}

TEST_F(CommandCryptorTest, HybridDecryptionRefusesBrokenEnvelopes)
{
  const auto decryptor = decryptors->Create(3);
  kxhelper::BCommand noKey = Envelope(3);
  noKey.AddParamEmpty(4);
  noKey.AddParamEmpty(3);
  EXPECT_FALSE(decryptor->Decrypt(noKey, 4, 3, random));
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"CommandAsymDecryptor::Decrypt: empty decryption key parameter"});

  kxhelper::BCommand noData = Envelope(3);
  noData.RemoveParam(3);
  EXPECT_FALSE(decryptor->Decrypt(noData, 4, 3, random));
  EXPECT_TRUE(log.Contains(L"CommandAsymDecryptor::Decrypt: empty encrypted data parameter"));

  kxhelper::BCommand flipped = Envelope(3);
  const kxhelper::ByteArrayTuple data = kxhelper::CopyByteArrayTuple(flipped.GetParam(3));
  data.get<1>()[data.get<0>() - 1] ^= 1;
  flipped.AddParamByteArray(3, data);
  EXPECT_FALSE(decryptor->Decrypt(flipped, 4, 3, random));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandAsymDecryptor::Decrypt: error decrypting data exception: "));

  // A whole command followed by extra bytes, under a key sealed for us.
  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto key = cipherFactory->GenerateKey(random);
  const auto sealedKey = CipherRSA(MachinePublicKey()).Encrypt(key->ExportKey(), random);
  kxhelper::ByteArrayTuple padded = Sample().Serialize();
  padded += kxhelper::MakeByteArrayTuple("!", 1);
  kxhelper::BCommand trailing(4, 15, boost::shared_ptr<const kxhelper::BCommand>());
  trailing.AddParamByteArray(4, sealedKey);
  trailing.AddParamByteArray(3, cipherFactory->CreateCipher(key)->Encrypt(padded, random));
  EXPECT_FALSE(decryptor->Decrypt(trailing, 4, 3, random));
  EXPECT_TRUE(log.Contains(L"CommandAsymDecryptor::Decrypt: deserialization of decrypted BCommand failed"));
}

TEST_F(CommandCryptorTest, NonRsaPublicKeyFailsToEncrypt)
{
  const auto aes = boost::make_shared<CryptoKeyAES>(false, random);
  const auto encryptor = factory.CreateAsymEncryptor(aes, ciphers->CreateCipherFactory(3));
  EXPECT_FALSE(encryptor->Encrypt(Sample(), random));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandAsymEncryptor::Encrypt: error encrypting data exception: "));
}

TEST_F(CommandCryptorTest, SymmetricCryptorsShareAKeyAndDrawFreshIVs)
{
  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto key = cipherFactory->GenerateKey(random);
  const auto encryptor = factory.CreateSymEncryptor(key, cipherFactory);
  const auto decryptor = factory.CreateSymDecryptor(key, cipherFactory);
  const auto first = encryptor->Encrypt(Sample(), random);
  const auto second = encryptor->Encrypt(Sample(), random);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const auto& ciphertext : {*first, *second})
  {
    kxhelper::BCommand carrier(4);
    carrier.AddParamByteArray(2, ciphertext);
    const auto opened = decryptor->Decrypt(carrier, 2, random);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Serialize(), Sample().Serialize());
  }
  EXPECT_EQ(decryptor->Decrypt(kxhelper::ByteArrayTuple(), random), kxhelper::ByteArrayTuple());
}

TEST_F(CommandCryptorTest, SymmetricDecryptionRefusesShortAbsentAndNonCommandInput)
{
  const auto cipherFactory = ciphers->CreateCipherFactory(1);
  const auto key = cipherFactory->GenerateKey(random);
  const auto cryptor = factory.CreateSymDecryptor(key, cipherFactory);
  kxhelper::BCommand carrier(4);
  EXPECT_FALSE(cryptor->Decrypt(carrier, 2, random));
  EXPECT_TRUE(log.Contains(L"CommandSymCryptor::Decrypt: empty encrypted data parameter"));
  for (uint64_t length : {1u, 2u, 3u})
  {
    log.Clear();
    carrier.AddParam(2, "abc", length);
    EXPECT_FALSE(cryptor->Decrypt(carrier, 2, random));
    EXPECT_TRUE(log.ContainsSubstring(L"CommandSymCryptor::Decrypt: error decrypting data exception: "));
  }
  const auto bytes =
      factory.CreateSymEncryptor(key, cipherFactory)->Encrypt(kxhelper::MakeByteArrayTuple("ab", 2), random);
  carrier.AddParamByteArray(2, *bytes);
  EXPECT_FALSE(cryptor->Decrypt(carrier, 2, random));
  EXPECT_TRUE(log.Contains(L"CommandSymCryptor::Decrypt: deserialization of decrypted BCommand failed"));
}

TEST_F(CommandCryptorTest, OpensslOpensTheKeyPart)
{
  const std::string folder = kxencrypttest::ScratchFolder("HybridOpenssl");
  const auto envelope = encryptors->Create(3)->Encrypt(Sample(), random);
  ASSERT_TRUE(envelope);
  kxencrypttest::WriteFile(folder + "/key.bin", envelope->first);
  ASSERT_EQ(kxencrypttest::Run("openssl pkeyutl -decrypt -inkey '" +
                               CertificateTestSupport::DataPath("machine.key.pem") +
                               "' -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -pkeyopt rsa_mgf1_md:sha1"
                               " -in '" +
                               folder + "/key.bin' -out '" + folder + "/key.packed'"),
            0);
  // The packed key openssl recovered opens the data part.
  const auto cipherFactory = ciphers->CreateCipherFactory(3);
  const auto cipher =
      cipherFactory->CreateCipher(cipherFactory->CreateKey(kxencrypttest::ReadFile(folder + "/key.packed")));
  EXPECT_EQ(cipher->Decrypt(envelope->second, random), Sample().Serialize());
}

} // namespace CommandCryptorTests
