#include "Core/Encryption/Buddy/BuddyDataEncryption.h"
#include "Core/Encryption/Buddy/BuddyListKeyStore.h"
#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/StoredData/IMasterKeySettings.h"
#include "Core/Encryption/StoredData/StoredDataEncryption.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Encryption/BuddyDataException.h"
#include "FakeStoredDataCipherFactory.h"
#include "StoredDataTestSupport.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace BuddyDataTests
{

using kxencrypt::BuddyDataEncryption;
using kxencrypt::StoredDataKeyHandle;
using kxhelper::ByteArrayTuple;
using zeliotest::Bytes;
using zeliotest::CryptoFailureOf;
namespace SDE = kxencrypt::StoredDataEncryption;

constexpr uint32_t CBC = 1;
constexpr uint32_t GCM = 4;

// The code and message of the BuddyDataException the call throws; code -1 when it throws none.
zeliotest::CryptoFailure BuddyFailureOf(const std::function<void()>& call)
{
  zeliotest::CryptoFailure failure;
  try
  {
    call();
  }
  catch (const kxencrypt::BuddyDataException& e)
  {
    failure.code = e.GetCode();
    failure.message = e.what();
  }
  return failure;
}

// One registered, signed-in account over a stored key pair (Tests/Data/Keys) in place of a
// generated one: its public key, the pair wrapped under the secret as registration hands it out,
// and a key holder that imported it.
struct Account
{
  explicit Account(const std::wstring& secret, const std::string& keyName = "rsa2048-e17")
    : buddy(boost::make_shared<BuddyDataEncryption>(secret))
  {
    const StoredDataKeyHandle pair = kxencrypttest::RsaKeyHandle(keyName, true);
    publicKey = SDE::ExportPublicKey(pair);
    accountUnderPassword = SDE::ExportSecretKey(pair, SDE::CreatePasswordKey(secret), CBC);
    buddy->ImportAccountKey(accountUnderPassword);
  }

  const ByteArrayTuple& PublicKey() const { return publicKey; }
  const ByteArrayTuple& AccountUnderPassword() const { return accountUnderPassword; }

  ByteArrayTuple publicKey;
  ByteArrayTuple accountUnderPassword;
  boost::shared_ptr<BuddyDataEncryption> buddy;
};

class BuddyData : public ::testing::Test
{
protected:
  boost::shared_ptr<zeliotest::FakeStoredDataCipherFactory> ciphers = zeliotest::FakeStoredDataCipherFactory::Install();
};

// The one test that generates account key pairs: registration makes them and has no other way to
// be exercised.
TEST_F(BuddyData, AccountKeysForRegistration)
{
  const uint64_t before = SDE::CreateKey(false, false).GetKeyID();
  const BuddyDataEncryption::AccountKeys keys = BuddyDataEncryption::CreateAccountKeys(L"registration secret", false);
  const auto& [publicKeyBytes, accountUnderPassword, firstDataKey, accountUnderMasterKey, secondDataKey] = keys;
  const auto buddy = boost::make_shared<BuddyDataEncryption>(L"registration secret");
  buddy->ImportAccountKey(accountUnderPassword);
  const uint64_t after = SDE::CreateKey(false, false).GetKeyID();

  // The public key is the account key pair's public half: an RSA public wrapping key.
  const kxencrypt::CryptoKeyRSA publicKey(publicKeyBytes, kxencrypt::RandomSource());
  EXPECT_FALSE(publicKey.IsSecret());
  EXPECT_TRUE(publicKey.IsWrappingKey());
  EXPECT_EQ(buddy->GetAccountPublicKey()->ExportPublicKey(), publicKeyBytes);

  // Both data keys unwrap under the account key, as group keys for instance.
  buddy->AddGroupKey(1, firstDataKey);
  buddy->AddGroupKey(2, secondDataKey);
  EXPECT_EQ(buddy->DecryptWithGroupKey(1, buddy->EncryptWithGroupKey(1, Bytes("one"), CBC), CBC), Bytes("one"));
  EXPECT_NE(buddy->ExportGroupKey(1), ByteArrayTuple());
  // Two different keys: data of one does not decrypt with the other.
  EXPECT_NE(CryptoFailureOf([&] {
              buddy->DecryptWithGroupKey(2, buddy->EncryptWithGroupKey(1, Bytes("one"), GCM), GCM);
            }).code,
            -1);

  // The copy under the master key is one RSA ciphertext of the packed key pair (1024-bit blocks),
  // made with the production master key unless the test setting asks for the test one.
  EXPECT_EQ(accountUnderMasterKey.get<0>() % 128, 0u);
  EXPECT_GT(accountUnderMasterKey.get<0>(), 128u);
  EXPECT_THAT(ciphers->MasterKeysUsed(), ::testing::ElementsAre(0));

  // Nothing made during the registration stays in the store (account pair, two data keys,
  // password key, master key); the signed-in holder's password key, master keys and account key
  // that follow do.
  const auto lowLevel = kxencrypt::StoredDataEncryptionLowLevel::GetInstance();
  EXPECT_EQ(after, before + 10);
  for (uint64_t id = before + 1; id <= before + 5; ++id)
    EXPECT_FALSE(lowLevel->HasKey(id)) << "registration key " << id - before;
  for (uint64_t id = before + 6; id <= before + 9; ++id)
    EXPECT_TRUE(lowLevel->HasKey(id)) << "holder key " << id - before;

  BuddyDataEncryption::CreateAccountKeys(L"registration secret", true);
  EXPECT_THAT(ciphers->MasterKeysUsed(), ::testing::ElementsAre(0, 1));
}

TEST_F(BuddyData, MasterKeyFollowsTheTestSetting)
{
  const Account account(L"pw");
  account.buddy->ExportAccountKeyForMasterKey(1);
  account.buddy->ExportAccountKeyForMasterKey(0);
  EXPECT_THAT(ciphers->MasterKeysUsed(), ::testing::ElementsAre(1, 0));
  const auto failure = BuddyFailureOf([&] { account.buddy->ExportAccountKeyForMasterKey(2); });
  EXPECT_EQ(failure.code, 2);
  EXPECT_EQ(failure.message, "BuddyListKeyStore: key does not exist");
}

// An installation may configure the production master key alone: signing in works, and only
// the use of a missing master key fails, with the key store's code 2.
TEST_F(BuddyData, HoldsTheConfiguredMasterKeysOnly)
{
  struct Restricted : kxencrypt::IMasterKeySettings
  {
    Restricted(std::shared_ptr<const kxencrypt::IMasterKeySettings> all, std::set<int> ids)
      : all(std::move(all))
      , ids(std::move(ids))
    {
    }
    std::string GetMasterKeyModulus(int id) const override
    {
      return ids.count(id) != 0 ? all->GetMasterKeyModulus(id) : std::string();
    }
    std::shared_ptr<const kxencrypt::IMasterKeySettings> all;
    std::set<int> ids;
  };
  struct Restore
  {
    ~Restore() { kxencrypt::IMasterKeySettings::Register(registered); }
    std::shared_ptr<const kxencrypt::IMasterKeySettings> registered = kxencrypt::IMasterKeySettings::Registered();
  } restore;

  const Account account(L"pw");
  struct Case
  {
    const char* name;
    std::set<int> configured;
  };
  const Case cases[] = {{"both", {0, 1}}, {"production only", {0}}, {"test only", {1}}, {"none", {}}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kxencrypt::IMasterKeySettings::Register(std::make_shared<Restricted>(restore.registered, c.configured));
    std::unique_ptr<BuddyDataEncryption> buddy;
    EXPECT_EQ(CryptoFailureOf([&] { buddy = std::make_unique<BuddyDataEncryption>(L"pw"); }).code, -1);
    ASSERT_TRUE(buddy);
    buddy->ImportAccountKey(account.AccountUnderPassword());
    for (const int32_t id : {0, 1})
    {
      const auto failure = BuddyFailureOf([&] { buddy->ExportAccountKeyForMasterKey(id); });
      EXPECT_EQ(failure.code, c.configured.count(id) != 0 ? -1 : 2) << id;
      if (failure.code == 2)
      {
        EXPECT_EQ(failure.message, "BuddyListKeyStore: key does not exist");
      }
    }
  }
}

TEST_F(BuddyData, AccountKeyUnderTheSecret)
{
  const Account account(L"old secret");
  // Export and import with the same secret give back the same account key.
  BuddyDataEncryption again(L"old secret");
  again.ImportAccountKey(account.buddy->ExportAccountKey());
  EXPECT_EQ(again.GetAccountPublicKey()->ExportPublicKey(), account.PublicKey());
  ASSERT_TRUE(again.GetAccountKey());
  EXPECT_TRUE(again.GetAccountKey()->IsSecret());
  EXPECT_TRUE(again.GetAccountKeyHandle().IsValid());

  // The export for a new secret imports only into an object made with the new secret.
  const ByteArrayTuple forNewSecret = account.buddy->ExportAccountKeyForSecret(L"new secret");
  BuddyDataEncryption withNewSecret(L"new secret");
  withNewSecret.ImportAccountKey(forNewSecret);
  EXPECT_EQ(withNewSecret.GetAccountPublicKey()->ExportPublicKey(), account.PublicKey());
  BuddyDataEncryption withOldSecret(L"old secret");
  EXPECT_NE(CryptoFailureOf([&] { withOldSecret.ImportAccountKey(forNewSecret); }).code, -1);
  EXPECT_FALSE(withOldSecret.GetAccountKey());
  // The stored password key did not change.
  withOldSecret.ImportAccountKey(account.buddy->ExportAccountKey());
  EXPECT_TRUE(withOldSecret.GetAccountKey());
}

TEST_F(BuddyData, WithoutAccountKey)
{
  BuddyDataEncryption buddy(L"secret");
  EXPECT_FALSE(buddy.GetAccountKey());
  EXPECT_FALSE(buddy.GetAccountKeyHandle().IsValid());
  struct Case
  {
    const char* name;
    std::function<void()> call;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"ExportAccountKey", [&] { buddy.ExportAccountKey(); }, "StoredDataKeyHandle: no key set"},
      {"GetAccountPublicKey", [&] { buddy.GetAccountPublicKey(); }, "StoredDataKeyHandle: no key set"},
      {"ExportAccountKeyForMasterKey", [&] { buddy.ExportAccountKeyForMasterKey(0); },
       "StoredDataKeyHandle: no key set"},
      {"CreateWrappedDataKey", [&] { buddy.CreateWrappedDataKey(); }, "StoredDataKeyHandle: invalid wrapping key"},
      {"AddGroupKey", [&] { buddy.AddGroupKey(1, Bytes("wrapped")); }, "StoredDataKeyHandle: invalid wrapping key"},
      {"ImportMeetingKey", [&] { buddy.ImportMeetingKey(Bytes("wrapped")); },
       "StoredDataKeyHandle: invalid wrapping key"},
      {"EncryptWithMeetingKey", [&] { buddy.EncryptWithMeetingKey(Bytes("x")); }, "StoredDataKeyHandle: no key set"},
  };
  for (const Case& c : cases)
  {
    const auto failure = CryptoFailureOf(c.call);
    EXPECT_EQ(failure.code, 3) << c.name;
    EXPECT_EQ(failure.message, c.message) << c.name;
  }
  EXPECT_FALSE(buddy.HasGroupKey(1));
}

TEST_F(BuddyData, GroupKeysById)
{
  const Account account(L"pw");
  BuddyDataEncryption& buddy = *account.buddy;
  EXPECT_FALSE(buddy.HasGroupKey(5));
  auto failure = BuddyFailureOf([&] { buddy.EncryptWithGroupKey(5, Bytes("x"), CBC); });
  EXPECT_EQ(failure.code, 2);
  EXPECT_EQ(failure.message, "BuddyListKeyStore: key does not exist");

  // Adding twice under one id keeps the second key.
  const ByteArrayTuple first = buddy.CreateWrappedDataKey();
  const ByteArrayTuple second = buddy.CreateWrappedDataKey();
  buddy.AddGroupKey(5, first);
  const ByteArrayTuple underFirst = buddy.EncryptWithGroupKey(5, Bytes("first"), GCM);
  buddy.AddGroupKey(5, second);
  EXPECT_TRUE(buddy.HasGroupKey(5));
  buddy.AddGroupKey(6, second);
  EXPECT_EQ(buddy.DecryptWithGroupKey(6, buddy.EncryptWithGroupKey(5, Bytes("second"), GCM), GCM), Bytes("second"));
  EXPECT_NE(CryptoFailureOf([&] { buddy.DecryptWithGroupKey(5, underFirst, GCM); }).code, -1);

  // CreateGroupKey replaces as well and hands out the new key wrapped.
  const ByteArrayTuple created = buddy.CreateGroupKey(5);
  buddy.AddGroupKey(7, created);
  EXPECT_EQ(buddy.DecryptWithGroupKey(7, buddy.EncryptWithGroupKey(5, Bytes("third"), CBC), CBC), Bytes("third"));
  EXPECT_EQ(CryptoFailureOf([&] { buddy.ExportGroupKey(5); }).code, -1);
}

TEST_F(BuddyData, GroupStrings)
{
  const Account account(L"pw");
  BuddyDataEncryption& buddy = *account.buddy;
  buddy.CreateGroupKey(1);
  const std::wstring note = L"Notiz f\u00fcr die Gruppe \u2013 \u20ac";
  EXPECT_EQ(buddy.DecryptStringWithGroupKey(1, buddy.EncryptStringWithGroupKey(1, note)), note);
  EXPECT_EQ(buddy.DecryptStringWithGroupKey(1, buddy.EncryptStringWithGroupKey(1, std::wstring(L"cut\0here", 8))),
            L"cut");
  // The string form is the data form in mode 1.
  EXPECT_EQ(buddy.DecryptWithGroupKey(1, buddy.EncryptStringWithGroupKey(1, L"ab"), CBC),
            Bytes(std::string("ab\0", 3)));
}

TEST_F(BuddyData, KeysUnderGroupKeys)
{
  const Account account(L"pw");
  BuddyDataEncryption& buddy = *account.buddy;
  buddy.CreateGroupKey(3);
  const std::string raw = "0123456789abcdef0123456789ABCDEF";
  const boost::shared_ptr<kxencrypt::CryptoKeyAES> key =
      buddy.DecryptKeyWithGroupKey(3, buddy.EncryptWithGroupKey(3, Bytes(raw), GCM), GCM);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetKey(), kxhelper::CByteArrayWrapper(reinterpret_cast<const unsigned char*>(raw.data()), raw.size()));
  EXPECT_FALSE(key->IsWrappingKey());
  EXPECT_EQ(key->GetKeyType(), 2);

  const auto failure = CryptoFailureOf(
      [&] { buddy.DecryptKeyWithGroupKey(3, buddy.EncryptWithGroupKey(3, Bytes(std::string(20, 'k')), CBC), CBC); });
  EXPECT_EQ(failure.code, 3);
  EXPECT_EQ(failure.message, "CryptoKeyAES: Invalid Keylength for AES Key: 20");
}

TEST_F(BuddyData, SharingWithAnotherAccount)
{
  const Account alice(L"alice's secret", "rsa2048-e17");
  const Account bob(L"bob's secret", "rsa2048-e17-2");
  EXPECT_FALSE(alice.buddy->HasPublicKey(20));
  EXPECT_EQ(BuddyFailureOf([&] { alice.buddy->GetStoredPublicKey(20); }).code, 2);
  alice.buddy->AddPublicKey(20, bob.PublicKey());
  EXPECT_TRUE(alice.buddy->HasPublicKey(20));
  EXPECT_EQ(alice.buddy->GetStoredPublicKey(20)->ExportPublicKey(), bob.PublicKey());

  // A group key wrapped for Bob is Bob's group key.
  alice.buddy->CreateGroupKey(9);
  bob.buddy->AddGroupKey(9, alice.buddy->ExportGroupKeyForPublicKey(9, 20));
  EXPECT_EQ(bob.buddy->DecryptStringWithGroupKey(9, alice.buddy->EncryptStringWithGroupKey(9, L"shared note")),
            L"shared note");

  // Alice's account key wrapped for Bob unwraps under Bob's account key.
  const StoredDataKeyHandle aliceAccount =
      SDE::ImportKey(bob.buddy->GetAccountKeyHandle(), alice.buddy->ExportAccountKeyForPublicKey(20), CBC);
  EXPECT_EQ(SDE::ExportPublicKey(aliceAccount), alice.PublicKey());

  // Replacing a public key under the same id.
  const Account carol(L"carol", "rsa2048-e17-3");
  alice.buddy->AddPublicKey(20, carol.PublicKey());
  EXPECT_EQ(alice.buddy->GetStoredPublicKey(20)->ExportPublicKey(), carol.PublicKey());

  // Only RSA public wrapping keys are accepted as public keys.
  EXPECT_EQ(CryptoFailureOf([&] { alice.buddy->AddPublicKey(21, alice.buddy->GetAccountKey()->ExportKey()); }).code, 3);
  EXPECT_FALSE(alice.buddy->HasPublicKey(21));
}

TEST_F(BuddyData, MeetingKey)
{
  const Account account(L"pw");
  BuddyDataEncryption& buddy = *account.buddy;
  const ByteArrayTuple wrapped = buddy.CreateMeetingKey();
  const ByteArrayTuple ciphertext = buddy.EncryptWithMeetingKey(Bytes("meeting password"));
  EXPECT_EQ(buddy.DecryptWithMeetingKey(ciphertext), Bytes("meeting password"));

  const auto failure = BuddyFailureOf([&] { buddy.CreateMeetingKey(); });
  EXPECT_EQ(failure.code, 1);
  EXPECT_EQ(failure.message, "BuddyDataEncryption::CreateMeetingKey: meeting key already set");

  // Another session of the account imports the wrapped key; an import replaces without error.
  BuddyDataEncryption other(L"pw");
  other.ImportAccountKey(account.AccountUnderPassword());
  other.ImportMeetingKey(wrapped);
  EXPECT_EQ(other.DecryptWithMeetingKey(ciphertext), Bytes("meeting password"));
  buddy.ImportMeetingKey(buddy.CreateWrappedDataKey());
  EXPECT_NE(CryptoFailureOf([&] { buddy.DecryptWithMeetingKey(ciphertext); }).code, -1);
}

TEST_F(BuddyData, MeetingKeyIsSetOnlyOnceWrapped)
{
  // Wrapping fails without an account key: no meeting key may be left behind that nobody else
  // can ever get, and that would refuse every later attempt.
  BuddyDataEncryption buddy(L"pw");
  EXPECT_EQ(CryptoFailureOf([&] { buddy.CreateMeetingKey(); }).message, "StoredDataKeyHandle: invalid wrapping key");
  EXPECT_EQ(CryptoFailureOf([&] { buddy.EncryptWithMeetingKey(Bytes("x")); }).message,
            "StoredDataKeyHandle: no key set");

  const Account account(L"pw");
  buddy.ImportAccountKey(account.AccountUnderPassword());
  // A failure of the cipher itself leaves no meeting key either.
  ciphers->SetFailEncryption(true);
  EXPECT_EQ(CryptoFailureOf([&] { buddy.CreateMeetingKey(); }).message, "FakeCipher: encryption failed");
  ciphers->SetFailEncryption(false);
  EXPECT_EQ(CryptoFailureOf([&] { buddy.EncryptWithMeetingKey(Bytes("x")); }).message,
            "StoredDataKeyHandle: no key set");

  // The retry succeeds, and its key is the one the wrapped form carries.
  const ByteArrayTuple wrapped = buddy.CreateMeetingKey();
  BuddyDataEncryption other(L"pw");
  other.ImportAccountKey(account.AccountUnderPassword());
  other.ImportMeetingKey(wrapped);
  EXPECT_EQ(other.DecryptWithMeetingKey(buddy.EncryptWithMeetingKey(Bytes("m"))), Bytes("m"));
}

TEST_F(BuddyData, FailedWrappingKeepsGroupAndCallerKeys)
{
  const Account account(L"pw");
  BuddyDataEncryption& buddy = *account.buddy;
  buddy.CreateGroupKey(4);
  const ByteArrayTuple underOldKey = buddy.EncryptWithGroupKey(4, Bytes("old"), CBC);

  ciphers->SetFailEncryption(true);
  EXPECT_EQ(CryptoFailureOf([&] { buddy.CreateGroupKey(4); }).code, 6);
  EXPECT_EQ(CryptoFailureOf([&] { buddy.CreateGroupKey(8); }).code, 6);
  StoredDataKeyHandle handed = SDE::CreateKey(false, false);
  const uint64_t handedId = handed.GetKeyID();
  EXPECT_EQ(CryptoFailureOf([&] { buddy.CreateDataKey(handed); }).code, 6);
  ciphers->SetFailEncryption(false);

  EXPECT_EQ(buddy.DecryptWithGroupKey(4, underOldKey, CBC), Bytes("old")) << "the group kept its key";
  EXPECT_FALSE(buddy.HasGroupKey(8));
  EXPECT_EQ(handed.GetKeyID(), handedId) << "the caller's handle is untouched";

  const ByteArrayTuple wrapped = buddy.CreateDataKey(handed);
  EXPECT_NE(handed.GetKeyID(), handedId);
  buddy.AddGroupKey(10, wrapped);
  EXPECT_EQ(SDE::DecryptData(handed, buddy.EncryptWithGroupKey(10, Bytes("d"), GCM), GCM), Bytes("d"));
}

TEST_F(BuddyData, DestroyingTheHolderReleasesItsKeys)
{
  uint64_t accountId = 0;
  {
    const Account account(L"pw");
    accountId = account.buddy->GetAccountKeyHandle().GetKeyID();
    ASSERT_TRUE(kxencrypt::StoredDataEncryptionLowLevel::GetInstance()->HasKey(accountId));
  }
  EXPECT_FALSE(kxencrypt::StoredDataEncryptionLowLevel::GetInstance()->HasKey(accountId));
}

TEST_F(BuddyData, SecretsAreNeverLoggedNorInErrors)
{
  zeliotest::LogCapture logs(0);
  const std::wstring secret = L"Tr0ub4dor&3-zelio";
  const std::string secretUtf8 = "Tr0ub4dor&3-zelio";
  std::vector<std::string> messages;
  auto collect = [&messages](const std::function<void()>& call) {
    try
    {
      call();
    }
    catch (const std::exception& e)
    {
      messages.push_back(e.what());
    }
  };
  const Account account(secret);
  BuddyDataEncryption wrong(secret + L"!");
  collect([&] { wrong.ImportAccountKey(account.AccountUnderPassword()); });
  collect([&] {
    account.buddy->CreateMeetingKey();
    account.buddy->CreateMeetingKey();
  });
  // A ciphertext whose padding is wrong for certain. Arbitrary bytes (48 's' once stood here)
  // decrypt to a valid padding about once in 256 random meeting keys, and then nothing throws:
  // one block of 15 bytes carries the pad byte 01, and flipping the IV's last bit turns it into 00.
  ByteArrayTuple badPadding =
      kxhelper::CopyByteArrayTuple(account.buddy->EncryptWithMeetingKey(Bytes(std::string(15, 'm'))));
  ASSERT_EQ(badPadding.get<0>(), 32u);
  badPadding.get<1>()[15] ^= 0x01;
  collect([&] { account.buddy->DecryptWithMeetingKey(badPadding); });
  collect([&] { account.buddy->DecryptKeyWithGroupKey(1, Bytes("x"), CBC); });
  ASSERT_EQ(messages.size(), 4u);
  const std::string accountKeyBytes(
      reinterpret_cast<const char*>(account.buddy->GetAccountKey()->ExportKey().get<1>().get() + 300), 16);
  for (const std::string& message : messages)
  {
    EXPECT_EQ(message.find(secretUtf8), std::string::npos) << message;
    EXPECT_EQ(message.find(accountKeyBytes), std::string::npos) << message;
  }
  for (const std::wstring& line : logs.Texts())
    EXPECT_EQ(line.find(secret), std::wstring::npos) << std::string(line.begin(), line.end());
}

TEST(BuddyDataKeyStore, AddReplaceGet)
{
  zeliotest::FakeStoredDataCipherFactory::Install();
  kxencrypt::BuddyListKeyStore<int32_t> store;
  const StoredDataKeyHandle first = SDE::CreateKey(false, false);
  const StoredDataKeyHandle second = SDE::CreateKey(false, false);
  store.Add(-1, first);
  auto failure = BuddyFailureOf([&] { store.Add(-1, second); });
  EXPECT_EQ(failure.code, 1);
  EXPECT_EQ(failure.message, "BuddyListKeyStore: Trying to add existing Key");
  EXPECT_EQ(store.Get(-1).GetKeyID(), first.GetKeyID());
  store.Replace(-1, second);
  store.Replace(7, first);
  EXPECT_EQ(store.Get(-1).GetKeyID(), second.GetKeyID());
  EXPECT_EQ(store.Get(7).GetKeyID(), first.GetKeyID());
  EXPECT_FALSE(store.Has(8));
  failure = BuddyFailureOf([&] { store.Get(8); });
  EXPECT_EQ(failure.code, 2);
}

TEST(BuddyDataKeyStore, ConcurrentAddsOfOneIdKeepOne)
{
  zeliotest::FakeStoredDataCipherFactory::Install();
  kxencrypt::BuddyListKeyStore<uint32_t> store;
  std::atomic<int> added{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([&] {
      const StoredDataKeyHandle key = SDE::CreateKey(false, false);
      if (BuddyFailureOf([&] { store.Add(42, key); }).code == 1)
        ++refused;
      else
        ++added;
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(added.load(), 1);
  EXPECT_EQ(refused.load(), 3);
  EXPECT_TRUE(store.Get(42).IsValid());
}

} // namespace BuddyDataTests
