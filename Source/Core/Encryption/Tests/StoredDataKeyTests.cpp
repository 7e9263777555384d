#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/StoredData/IMasterKeySettings.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/StoredData/StoredDataKeyFactory.h"
#include "Core/Encryption/StoredData/StoredDataKeyStore.h"
#include "Core/Encryption/StoredData/StoredDataMasterKey.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "FakeStoredDataCipherFactory.h"
#include "StoredDataTestSupport.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/TestData.h"

#include <boost/make_shared.hpp>
#include <cryptopp/rsa.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace StoredDataKeyTests
{

using kxencrypt::StoredDataEncryptionLowLevel;
using kxhelper::ByteArrayTuple;
using zeliotest::Bytes;
using zeliotest::CryptoFailureOf;

constexpr uint32_t CBC = 1;
constexpr uint32_t GCM = 4;

class StoredDataKeyLowLevel : public ::testing::Test
{
protected:
  boost::shared_ptr<zeliotest::FakeStoredDataCipherFactory> ciphers = zeliotest::FakeStoredDataCipherFactory::Install();
  kxstd::nn<boost::shared_ptr<StoredDataEncryptionLowLevel>> lowLevel = StoredDataEncryptionLowLevel::GetInstance();

  // One stored RSA pair of each kind per test, added on first use.
  uint64_t RsaWrappingKey()
  {
    if (!rsaWrapping)
      rsaWrapping = kxencrypttest::AddRsaKeyToStore("rsa2048-e17", true);
    return rsaWrapping;
  }
  uint64_t RsaDataKey()
  {
    if (!rsaData)
      rsaData = kxencrypttest::AddRsaKeyToStore("rsa2048-e65537", false);
    return rsaData;
  }

private:
  uint64_t rsaWrapping = 0;
  uint64_t rsaData = 0;
};

TEST(StoredDataKeyStore, IdsGrowAndAreNeverReused)
{
  kxencrypt::StoredDataKeyStore store;
  const auto key = kxencrypt::StoredDataKeyFactory::CreateAESKey(false);
  EXPECT_EQ(store.Add(key), 1u);
  EXPECT_EQ(store.Add(key), 2u);
  EXPECT_TRUE(store.Remove(1));
  EXPECT_FALSE(store.Remove(1));
  EXPECT_EQ(store.Add(key), 3u);
  EXPECT_FALSE(store.Get(1));
  EXPECT_EQ(store.Get(2), key);
  EXPECT_FALSE(store.Get(0));
}

TEST(StoredDataKeyStore, RemovedKeyLivesOnWhileHeld)
{
  kxencrypt::StoredDataKeyStore store;
  const uint64_t id = store.Add(kxencrypt::StoredDataKeyFactory::CreateAESKey(false));
  const boost::shared_ptr<kxencrypt::CryptoKey> held = store.Get(id);
  EXPECT_TRUE(store.Remove(id));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->ExportKey().get<0>(), 8u + 32u);
}

TEST(StoredDataKeyFactory, RefusedPackedKeysAndWellKnownIds)
{
  const kxhelper::CByteArrayWrapper macBytes(reinterpret_cast<const unsigned char*>("0123456789"), 10);
  const ByteArrayTuple packedMac = kxencrypt::CryptoKeyMAC(macBytes).ExportKey();
  struct Case
  {
    const char* name;
    std::function<void()> call;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"MAC key", [&] { kxencrypt::StoredDataKeyFactory::ImportKey(packedMac); }, 3,
       "StoredDataKeyFactory::ImportKey: invalid keytype"},
      {"7 bytes", [] { kxencrypt::StoredDataKeyFactory::ImportKey(Bytes(std::string(7, '\x08'))); }, 3,
       "StoredDataKey::GetKeyType: invalid key (no header)"},
      {"empty", [] { kxencrypt::StoredDataKeyFactory::ImportKey(ByteArrayTuple()); }, 3,
       "StoredDataKey::GetKeyType: invalid key (no header)"},
      {"well-known 2", [] { kxencrypt::StoredDataKeyFactory::CreateWellKnownKey(2); }, 9,
       "StoredDataKeyFactory::CreateWellKnownKey: unknown key"},
      {"well-known -1", [] { kxencrypt::StoredDataKeyFactory::CreateWellKnownKey(-1); }, 9,
       "StoredDataKeyFactory::CreateWellKnownKey: unknown key"},
  };
  for (const Case& c : cases)
  {
    const auto failure = CryptoFailureOf(c.call);
    EXPECT_EQ(failure.code, c.code) << c.name;
    EXPECT_EQ(failure.message, c.message) << c.name;
  }
}

TEST(StoredDataKeyMasterKeys, UnconfiguredOrMalformedModulusIsRefused)
{
  ZELIOTEST_IN_OWN_PROCESS();
  struct Settings : kxencrypt::IMasterKeySettings
  {
    std::string GetMasterKeyModulus(int id) const override { return id == 0 ? "" : "0x1234"; }
  };
  // The test keys come back for the tests that follow in this process.
  struct Restore
  {
    ~Restore() { kxencrypt::IMasterKeySettings::Register(registered); }
    std::shared_ptr<const kxencrypt::IMasterKeySettings> registered = kxencrypt::IMasterKeySettings::Registered();
  } restore;
  kxencrypt::IMasterKeySettings::Register(std::make_shared<Settings>());
  for (int32_t id : {0, 1})
  {
    const auto failure = CryptoFailureOf([id] { kxencrypt::StoredDataKeyFactory::CreateWellKnownKey(id); });
    EXPECT_EQ(failure.code, 9) << id;
    EXPECT_EQ(failure.message, "StoredDataKeyFactory::CreateWellKnownKey: master key not configured") << id;
    EXPECT_FALSE(kxencrypt::StoredDataMasterKey::IsConfigured(id)) << id;
  }
  kxencrypt::IMasterKeySettings::Register(nullptr);
  EXPECT_EQ(CryptoFailureOf([] { kxencrypt::StoredDataKeyFactory::CreateWellKnownKey(0); }).code, 9);
}

TEST(StoredDataKeyMasterKeys, TwoDistinctPublic1024BitKeysThatNeverExport)
{
  std::set<std::string> moduli;
  for (int32_t id : {0, 1})
  {
    EXPECT_TRUE(kxencrypt::StoredDataMasterKey::IsConfigured(id)) << id;
    const kxencrypt::StoredDataMasterKey key(id);
    EXPECT_EQ(key.GetKeyType(), 5);
    EXPECT_FALSE(key.IsSecret());
    EXPECT_TRUE(key.IsWrappingKey());
    EXPECT_FALSE(key.GetPrivateKey());
    EXPECT_EQ(key.GetPublicKey()->GetModulus().BitCount(), 1024u);
    EXPECT_EQ(key.GetPublicKey()->GetPublicExponent(), CryptoPP::Integer(65537L));
    EXPECT_TRUE(ByteArrayHelper::IsEmpty(key.ExportPublicKey()));
    EXPECT_EQ(CryptoFailureOf([&key] { key.ExportKey(); }).code, 3);
    std::ostringstream text;
    text << key.GetPublicKey()->GetModulus();
    moduli.insert(text.str());
  }
  EXPECT_EQ(moduli.size(), 2u);
  EXPECT_FALSE(kxencrypt::StoredDataMasterKey::IsConfigured(2));
}

TEST_F(StoredDataKeyLowLevel, IdsOfTheProcessStartAtOne)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_EQ(lowLevel->CreateAESKey(false), 1u);
  EXPECT_EQ(lowLevel->CreateAESKey(false), 2u);
  lowLevel->RemoveKey(1);
  EXPECT_EQ(lowLevel->CreateAESKey(false), 3u);
}

TEST_F(StoredDataKeyLowLevel, DataOperationsRefuseWrappingKeys)
{
  const uint64_t password = lowLevel->CreatePasswordKey(L"secret");
  const uint64_t aesWrapping = lowLevel->CreateAESKey(true);
  for (uint64_t id : {password, aesWrapping})
  {
    auto failure = CryptoFailureOf([&] { lowLevel->EncryptData(id, Bytes("data"), CBC); });
    EXPECT_EQ(failure.code, 5);
    EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::EncryptData: wrapping key used!");
    failure = CryptoFailureOf([&] { lowLevel->DecryptData(id, Bytes("data"), CBC); });
    EXPECT_EQ(failure.code, 5);
    EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::DecryptData: wrapping key used!");
  }
}

TEST_F(StoredDataKeyLowLevel, ImportAndExportRefuseDataKeysAsWrappingKeys)
{
  const uint64_t aesData = lowLevel->CreateAESKey(false);
  const uint64_t other = lowLevel->CreateAESKey(false);
  auto failure = CryptoFailureOf([&] { lowLevel->ExportSecretKey(aesData, other, CBC); });
  EXPECT_EQ(failure.code, 4);
  EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::ExportSecretKey: Data key used for Export!");
  failure = CryptoFailureOf([&] { lowLevel->ImportKey(aesData, Bytes(std::string(48, 'x')), CBC); });
  EXPECT_EQ(failure.code, 4);
  EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::ImportKey: Data key used for Import!");
}

TEST_F(StoredDataKeyLowLevel, MasterKeyWrapsButCannotUnwrap)
{
  const uint64_t master = lowLevel->CreateWellKnownKey(1);
  EXPECT_FALSE(lowLevel->IsSecretKey(master));
  EXPECT_TRUE(lowLevel->IsWrappingKey(master));
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(lowLevel->ExportPublicKey(master)));

  const uint64_t aes = lowLevel->CreateAESKey(false);
  // The packed AES key (40 bytes) fits one OAEP block of the 1024-bit modulus.
  const ByteArrayTuple wrapped = lowLevel->ExportSecretKey(master, aes, CBC);
  EXPECT_EQ(wrapped.get<0>(), 128u);

  const auto failure = CryptoFailureOf([&] { lowLevel->ImportKey(master, wrapped, CBC); });
  EXPECT_EQ(failure.code, 7);
  EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::ImportKey: No decryption key available!");

  // Master keys do not sign (only RSA keys of type 1 do).
  EXPECT_EQ(CryptoFailureOf([&] { lowLevel->Sign(master, Bytes("data")); }).code, 3);
}

TEST_F(StoredDataKeyLowLevel, KeysWithoutSecretFormAreNotExported)
{
  // Wrapping an empty secret form used to succeed and hand out a "wrapped key" that holds no key.
  const uint64_t wrapping = lowLevel->CreateAESKey(true);
  const uint64_t publicOnly = lowLevel->ImportPublicKey(lowLevel->ExportPublicKey(RsaWrappingKey()));
  const std::vector<std::pair<const char*, uint64_t>> keys = {
      {"master key", lowLevel->CreateWellKnownKey(0)},
      {"public RSA key", publicOnly},
      {"password key", lowLevel->CreatePasswordKey(L"secret")},
  };
  for (const auto& [name, id] : keys)
  {
    const auto failure = CryptoFailureOf([&, id = id] { lowLevel->ExportSecretKey(wrapping, id, CBC); });
    EXPECT_EQ(failure.code, 3) << name;
    EXPECT_FALSE(failure.message.empty()) << name;
  }
  EXPECT_EQ(CryptoFailureOf([&] { lowLevel->ExportSecretKey(wrapping, publicOnly, CBC); }).message,
            "StoredDataEncryptionLowLevel::ExportSecretKey: key has no secret form!");
}

TEST_F(StoredDataKeyLowLevel, ExportImportRoundTripInEveryMode)
{
  const uint64_t wrapping = lowLevel->CreateAESKey(true);
  for (uint32_t mode : {1u, 2u, 3u, 4u})
  {
    SCOPED_TRACE(mode);
    for (bool wrappingFlag : {false, true})
    {
      const uint64_t original = lowLevel->CreateAESKey(wrappingFlag);
      const ByteArrayTuple wrapped = lowLevel->ExportSecretKey(wrapping, original, mode);
      const uint64_t copy = lowLevel->ImportKey(wrapping, wrapped, mode);
      EXPECT_NE(copy, original);
      const auto originalKey = lowLevel->GetKey(original);
      const auto copyKey = lowLevel->GetKey(copy);
      EXPECT_EQ(copyKey->GetKeyType(), originalKey->GetKeyType());
      EXPECT_EQ(copyKey->IsSecret(), originalKey->IsSecret());
      EXPECT_EQ(copyKey->IsWrappingKey(), wrappingFlag);
      if (!wrappingFlag)
      {
        // The copy behaves like the original: data of one decrypts with the other.
        const ByteArrayTuple ciphertext = lowLevel->EncryptData(original, Bytes("stored data"), mode);
        EXPECT_EQ(lowLevel->DecryptData(copy, ciphertext, mode), Bytes("stored data"));
      }
    }
    // Importing under another authenticated mode than the export's fails its verification.
    if (mode != CBC)
    {
      const ByteArrayTuple wrapped = lowLevel->ExportSecretKey(wrapping, lowLevel->CreateAESKey(false), mode);
      EXPECT_EQ(CryptoFailureOf([&] { lowLevel->ImportKey(wrapping, wrapped, mode == 4 ? 3 : 4); }).code, 11);
    }
  }
  // The mode reached the cipher factory with each AES key.
  const auto requests = ciphers->Requests();
  for (uint32_t mode : {1u, 2u, 3u, 4u})
    EXPECT_THAT(requests, ::testing::Contains(std::make_pair(int32_t(2), mode)));
}

TEST_F(StoredDataKeyLowLevel, RsaAndPasswordKeysWrapAccountKeys)
{
  const uint64_t password = lowLevel->CreatePasswordKey(L"correct horse");
  const uint64_t account = RsaWrappingKey();
  const ByteArrayTuple wrapped = lowLevel->ExportSecretKey(password, account, CBC);
  const uint64_t sameSecret = lowLevel->CreatePasswordKey(L"correct horse");
  const uint64_t copy = lowLevel->ImportKey(sameSecret, wrapped, GCM); // the mode does not matter here
  EXPECT_EQ(lowLevel->ExportPublicKey(copy), lowLevel->ExportPublicKey(account));
  EXPECT_TRUE(lowLevel->IsSecretKey(copy));
  EXPECT_TRUE(lowLevel->IsWrappingKey(copy));

  // An RSA wrapping key wraps a data key, and its copy unwraps it.
  const uint64_t data = lowLevel->CreateAESKey(false);
  const uint64_t dataCopy = lowLevel->ImportKey(copy, lowLevel->ExportSecretKey(account, data, CBC), CBC);
  EXPECT_EQ(lowLevel->DecryptData(dataCopy, lowLevel->EncryptData(data, Bytes("x"), GCM), GCM), Bytes("x"));

  // Another password does not unwrap it: the padding check refuses it (2), or, one time in 256
  // when the wrong key still gives valid CBC padding, the unwrapped key is refused (3).
  const uint64_t wrongSecret = lowLevel->CreatePasswordKey(L"correct horse!");
  const int code = CryptoFailureOf([&] { lowLevel->ImportKey(wrongSecret, wrapped, CBC); }).code;
  EXPECT_TRUE(code == 2 || code == 3) << code;
}

TEST_F(StoredDataKeyLowLevel, PublicImportTakesOnlyRsaPublicWrappingKeys)
{
  const ByteArrayTuple publicForm = lowLevel->ExportPublicKey(RsaWrappingKey());
  const uint64_t imported = lowLevel->ImportPublicKey(publicForm);
  EXPECT_FALSE(lowLevel->IsSecretKey(imported));
  EXPECT_TRUE(lowLevel->IsWrappingKey(imported));
  EXPECT_EQ(lowLevel->ExportPublicKey(imported), publicForm) << "exports again byte for byte";

  // Refused: a data key's public form, a full (secret) form, an AES key even with its secret
  // bit cleared.
  const kxencrypt::CryptoKeyAES aes(true, kxhelper::MakeZeroedByteArrayTuple(32));
  ByteArrayTuple aesWithoutSecretBit = kxhelper::CopyByteArrayTuple(aes.ExportKey());
  aesWithoutSecretBit.get<1>()[4] = 0x01;
  const std::vector<std::pair<const char*, ByteArrayTuple>> refused = {
      {"data key", lowLevel->ExportPublicKey(RsaDataKey())},
      {"secret form", lowLevel->GetKey(RsaWrappingKey())->ExportKey()},
      {"AES key", aesWithoutSecretBit},
  };
  for (const auto& [name, packed] : refused)
  {
    const auto failure = CryptoFailureOf([&, packed = packed] { lowLevel->ImportPublicKey(packed); });
    EXPECT_EQ(failure.code, 3) << name;
    EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::ImportPublicKey: not a valid key to import!") << name;
  }
}

TEST_F(StoredDataKeyLowLevel, PlainImportKeepsTheHeaderFlags)
{
  const uint64_t aes = lowLevel->CreateAESKey(true);
  const uint64_t copy = lowLevel->ImportPlainKey(lowLevel->GetKey(aes)->ExportKey());
  EXPECT_TRUE(lowLevel->IsWrappingKey(copy));
  EXPECT_TRUE(lowLevel->IsSecretKey(copy));
  EXPECT_TRUE(ByteArrayHelper::IsEmpty(lowLevel->ExportPublicKey(copy)));
}

TEST_F(StoredDataKeyLowLevel, SignAndVerify)
{
  const uint64_t key = RsaDataKey();
  const ByteArrayTuple signature = lowLevel->Sign(key, Bytes("message"));
  EXPECT_TRUE(lowLevel->Verify(key, Bytes("message"), signature));
  EXPECT_FALSE(lowLevel->Verify(key, Bytes("messagf"), signature));
  // The public copy verifies too.
  const uint64_t publicCopy = lowLevel->ImportPlainKey(lowLevel->ExportPublicKey(key));
  EXPECT_TRUE(lowLevel->Verify(publicCopy, Bytes("message"), signature));
}

TEST_F(StoredDataKeyLowLevel, UnknownIdsAreReportedNotUsed)
{
  const uint64_t missing = lowLevel->CreateAESKey(false);
  lowLevel->RemoveKey(missing);
  EXPECT_FALSE(lowLevel->HasKey(missing));
  EXPECT_FALSE(lowLevel->IsSecretKey(missing));
  EXPECT_FALSE(lowLevel->IsWrappingKey(missing));
  EXPECT_FALSE(lowLevel->GetKey(missing));
  lowLevel->RemoveKey(missing); // again: nothing happens

  const uint64_t wrapping = lowLevel->CreateAESKey(true);
  const std::vector<std::function<void()>> calls = {
      [&] { lowLevel->EncryptData(missing, Bytes("x"), CBC); },
      [&] { lowLevel->DecryptData(missing, Bytes("x"), CBC); },
      [&] { lowLevel->ExportSecretKey(wrapping, missing, CBC); },
      [&] { lowLevel->ExportSecretKey(missing, wrapping, CBC); },
      [&] { lowLevel->ImportKey(missing, Bytes("x"), CBC); },
      [&] { lowLevel->ExportPublicKey(missing); },
      [&] { lowLevel->Sign(missing, Bytes("x")); },
      [&] { lowLevel->Verify(missing, Bytes("x"), Bytes("y")); },
  };
  for (size_t i = 0; i < calls.size(); ++i)
  {
    const auto failure = CryptoFailureOf(calls[i]);
    EXPECT_EQ(failure.code, 1) << i;
    EXPECT_THAT(failure.message, ::testing::EndsWith(": key not found")) << i;
  }
}

TEST_F(StoredDataKeyLowLevel, FailedImportAddsNoKey)
{
  const uint64_t wrapping = lowLevel->CreateAESKey(true);
  // A wrapped key damaged on the way, and a packed key of no importable type.
  ByteArrayTuple damaged = kxhelper::CopyByteArrayTuple(lowLevel->ExportSecretKey(wrapping, wrapping, GCM));
  damaged.get<1>()[20] ^= 1;
  EXPECT_EQ(CryptoFailureOf([&] { lowLevel->ImportKey(wrapping, damaged, GCM); }).code, 11);
  EXPECT_EQ(CryptoFailureOf([&] { lowLevel->ImportPublicKey(Bytes(std::string(20, '\0'))); }).code, 3);
  // No id was used up by the failures.
  const uint64_t next = lowLevel->CreateAESKey(false);
  EXPECT_EQ(next, wrapping + 1);
}

ByteArrayTuple ReadTestFile(const std::string& name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("StoredData/" + name));
}

TEST_F(StoredDataKeyLowLevel, ImportsKeysWrappedByAnIndependentImplementation)
{
  // Written with Python's cryptography package by Tests/Data/StoredData/make-wrapped-keys.py:
  // the packed data key 00..1f under the AES wrapping key 40..5f (CBC and GCM) and under the
  // password "fuzz password".
  std::vector<unsigned char> wrappingBytes = {8, 0, 32, 0, 3, 0, 2, 0};
  std::vector<unsigned char> dataBytes;
  for (unsigned char i = 0; i < 32; ++i)
  {
    wrappingBytes.push_back(0x40 + i);
    dataBytes.push_back(i);
  }
  const uint64_t wrapping = lowLevel->ImportPlainKey(Bytes(wrappingBytes));
  const uint64_t password = lowLevel->CreatePasswordKey(L"fuzz password");
  const std::vector<std::tuple<const char*, uint64_t, uint32_t>> cases = {
      {"aes-key-under-aes-cbc.bin", wrapping, CBC},
      {"aes-key-under-aes-gcm.bin", wrapping, GCM},
      {"aes-key-under-password.bin", password, CBC},
  };
  for (const auto& [file, wrappingKey, mode] : cases)
  {
    const ByteArrayTuple wrapped = ReadTestFile(file);
    ASSERT_GT(wrapped.get<0>(), 0u) << file;
    const uint64_t imported = lowLevel->ImportKey(wrappingKey, wrapped, mode);
    const auto key = boost::dynamic_pointer_cast<kxencrypt::CryptoKeyAES>(lowLevel->GetKey(imported));
    ASSERT_TRUE(key) << file;
    EXPECT_EQ(key->GetKey(), kxhelper::CByteArrayWrapper(dataBytes.data(), dataBytes.size())) << file;
    EXPECT_FALSE(key->IsWrappingKey()) << file;
    EXPECT_TRUE(key->IsSecret()) << file;
    // And the data key reads what the other side encrypted with it.
    EXPECT_EQ(lowLevel->DecryptData(imported, ReadTestFile("text-under-data-key-gcm.bin"), GCM),
              Bytes(std::string("independent \xc3\xa4\0", 15)));
  }
}

TEST_F(StoredDataKeyLowLevel, ForgedPasswordHeaderIsRefusedBeforeDerivation)
{
  // A wrapped account key comes from the service: a header stating 65,535 iterations and a
  // 65,535-byte key would cost about a thousand full PBKDF2 runs before AES refused the key.
  const uint64_t password = lowLevel->CreatePasswordKey(L"pw");
  std::vector<unsigned char> forged = {8, 0, 0xFF, 0xFF, 0xFF, 0xFF, 16, 0};
  forged.resize(8 + 16 + 32, 0x11);
  const auto failure = CryptoFailureOf([&] { lowLevel->ImportKey(password, Bytes(forged), CBC); });
  EXPECT_EQ(failure.code, 2);
  EXPECT_EQ(failure.message, "StoredDataCipherPassword::Decrypt: invalid key length");
}

TEST(StoredDataKeyNoCipherFactory, CryptographyFailsUntilOneIsInstalled)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const auto lowLevel = StoredDataEncryptionLowLevel::GetInstance();
  const uint64_t key = lowLevel->CreateAESKey(false);
  const auto failure = CryptoFailureOf([&] { lowLevel->EncryptData(key, Bytes("x"), CBC); });
  EXPECT_EQ(failure.code, 6);
  zeliotest::FakeStoredDataCipherFactory::Install();
  EXPECT_NO_THROW(lowLevel->EncryptData(key, Bytes("x"), CBC));
}

TEST_F(StoredDataKeyLowLevel, ConcurrentUseOfOneStore)
{
  const uint64_t shared = lowLevel->CreateAESKey(false);
  const ByteArrayTuple ciphertext = lowLevel->EncryptData(shared, Bytes("shared"), GCM);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  std::vector<std::vector<uint64_t>> made(4);
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i)
      {
        const uint64_t own = lowLevel->CreateAESKey(false);
        made[t].push_back(own);
        if (lowLevel->DecryptData(shared, ciphertext, GCM) != Bytes("shared"))
          ++failures;
        if (i % 2 == 0)
          lowLevel->RemoveKey(own);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
  std::set<uint64_t> ids;
  for (const auto& list : made)
    ids.insert(list.begin(), list.end());
  EXPECT_EQ(ids.size(), 200u) << "every key got an id of its own";
}

} // namespace StoredDataKeyTests
