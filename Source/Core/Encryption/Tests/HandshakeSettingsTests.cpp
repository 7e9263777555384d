#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Handshake/CipherFactory.h"
#include "Core/Encryption/Handshake/HandshakeData.h"
#include "Core/Encryption/Handshake/HandshakeSupportedCiphers.h"
#include "Core/Encryption/Handshake/HandshakeSupportedHashes.h"
#include "Core/Encryption/Handshake/HashFactory.h"
#include "Core/Encryption/Handshake/InvalidEncryptionSettings.h"
#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HandshakeSettingsTests
{

using namespace kxencrypt;

TEST(HandshakeSupported, ChooseCommonPrefersOwnOrder)
{
  const HandshakeSupportedCiphers ciphers;
  const HandshakeSupportedHashes hashes;
  struct Case
  {
    std::vector<uint32_t> offered;
    uint32_t cipher;
    uint32_t hash;
  };
  const std::vector<Case> cases{
      {{2, 3}, 3, 2}, {{2}, 2, 2}, {{4, 5}, 0, 0}, {{}, 0, 0}, {{1}, 1, 1}, {{1, 2}, 1, 2},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(ciphers.ChooseCommon(c.offered), c.cipher);
    EXPECT_EQ(hashes.ChooseCommon(c.offered), c.hash);
  }
  EXPECT_EQ(ciphers.GetSupported(), (std::vector<uint32_t>{3, 1, 2}));
  EXPECT_EQ(hashes.GetSupported(), (std::vector<uint32_t>{2, 1}));
}

TEST(HandshakeSupported, UnknownTypesHaveNoFactory)
{
  const HandshakeSupportedCiphers ciphers;
  const HandshakeSupportedHashes hashes;
  for (uint32_t type : {0u, 4u})
  {
    EXPECT_FALSE(ciphers.IsSupported(type));
    EXPECT_FALSE(ciphers.CreateCipherFactory(type));
  }
  EXPECT_FALSE(hashes.IsSupported(3));
  EXPECT_FALSE(hashes.CreateHashFactory(3));
  EXPECT_FALSE(hashes.IsSupported(0));
}

TEST(HandshakeSupported, FactoriesMakeTheirModeAndDigest)
{
  const HandshakeSupportedCiphers ciphers;
  const RandomSource random;
  const std::vector<std::string> names{"", "CipherAESEAX", "CipherAESCCM", "CipherAESGCM"};
  for (uint32_t type : {1u, 2u, 3u})
  {
    const auto factory = ciphers.CreateCipherFactory(type);
    ASSERT_TRUE(factory);
    const auto key = factory->GenerateKey(random);
    const auto cipher = factory->CreateCipher(key);
    EXPECT_EQ(cipher->GetName(), names[type]);
    const auto again = factory->CreateCipher(factory->CreateKey(key->ExportKey()));
    const auto plaintext = kxhelper::MakeByteArrayTuple("abc", 3);
    EXPECT_EQ(again->Decrypt(cipher->Encrypt(plaintext, random), random), plaintext);
    // Key material from a digest: its first 32 bytes; shorter data is refused.
    EXPECT_NO_THROW(factory->CreateKeyFromRandomData(kxhelper::MakeZeroedByteArrayTuple(64)));
    EXPECT_ANY_THROW(factory->CreateKeyFromRandomData(kxhelper::MakeZeroedByteArrayTuple(31)));
  }
  const HandshakeSupportedHashes hashes;
  EXPECT_EQ(hashes.CreateHashFactory(1)->CreateHash()->Final().get<0>(), 32u);
  EXPECT_EQ(hashes.CreateHashFactory(2)->CreateHash()->Final().get<0>(), 64u);
}

TEST(HandshakeData, RemoteIdsComeFromTheCertificateAndOnlyNarrow)
{
  HandshakeData data(HandshakeInitializationData(1, 2, 3, 0));
  EXPECT_EQ(data.ToString(), L"[remote ID: 2, connection ID: 3, remote connection ID: 0]");
  EXPECT_EQ(HandshakeInitializationData(1, 2, 3, 0).ToString(), L"[remote ID: 2, connection ID: 3]");

  // The test machine certificate: Portwell ID 123456789, providers 5 and 7.
  data.SetRemoteCertificate(CertificateMachine(HandshakeTestSupport::Machine()));
  EXPECT_EQ(data.remoteID, 123456789u);
  EXPECT_EQ(data.remoteIDs, (std::set<uint32_t>{5, 7, 123456789}));
  data.RestrictRemoteIDs({123456789, 5, 900});
  EXPECT_EQ(data.remoteIDs, (std::set<uint32_t>{5, 123456789}));
  data.RestrictRemoteIDs({});
  EXPECT_TRUE(data.remoteIDs.empty());
}

TEST(HandshakeData, FinishedDataBecomesKeepAliveSettings)
{
  EXPECT_EQ(InvalidEncryptionSettings().GetType(), EncryptionSettingsType::Invalid);

  HandshakeData data(HandshakeInitializationData(1, 2, 3, 1));
  data.remoteConnectionID = 4;
  data.receiveStartSerialNumber = 5;
  data.sendStartSerialNumber = 6;
  data.remoteIDs = {9, 8};
  data.cipherType = 3;
  data.connectionKeyMaterial = kxhelper::MakeByteArrayTuple("0123456789abcdef0123456789abcdef", 32);
  data.connectionKey = boost::make_shared<CryptoKeyAES>(false, data.connectionKeyMaterial);
  const auto settings = data.CreateEncryptionSettings();
  EXPECT_EQ(settings->GetType(), EncryptionSettingsType::KeepAlive);
  EXPECT_EQ(settings->GetRemoteID(), 2u);
  EXPECT_EQ(settings->GetRemoteConnectionID(), 4u);
  EXPECT_EQ(settings->GetReceiveStartSerialNumber(), 5u);
  EXPECT_EQ(settings->GetSendStartSerialNumber(), 6u);
  EXPECT_EQ(settings->GetRemoteIDs(), (std::vector<uint32_t>{8, 9}));
  EXPECT_EQ(settings->GetCipherType(), 3u);
  EXPECT_EQ(settings->GetConnectionKey(), data.connectionKey);
  EXPECT_EQ(settings->GetClientAuthentication(), 1u);
  // A deep copy: later changes of the handshake's buffer do not reach the settings.
  data.connectionKeyMaterial.get<1>()[0] = 'X';
  EXPECT_EQ(settings->GetConnectionKeyMaterial(), kxhelper::MakeByteArrayTuple("0123456789abcdef0123456789abcdef", 32));
}

TEST(SecureNetworkErrorCode, CategoryTexts)
{
  const std::vector<std::pair<int, std::string>> cases{
      {0, "Success"},
      {1, "Wrong data"},
      {4, "Invalid response"},
      {7, "Connection not found"},
      {9, "Authentication failed"},
      {10, "unknown error 10"},
      {12, "Internal error"},
      {13, "Shutdown"},
      {15, "Unkown certificate"},
      {17, "CA mismatch"},
      {18, "Invalid request"},
      {19, "unknown error 19"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(make_error_code(static_cast<SecureNetworkErrorCode>(c.first)).message(), c.second) << c.first;
  EXPECT_STREQ(make_error_code(SecureNetworkErrorCode::Shutdown).category().name(), "SecureNetwork");
}

} // namespace HandshakeSettingsTests
