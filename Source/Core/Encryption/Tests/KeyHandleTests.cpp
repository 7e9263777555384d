#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Encryption/StoredData/StoredDataEncryption.h"
#include "Core/Encryption/StoredData/StoredDataEncryptionLowLevel.h"
#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "FakeStoredDataCipherFactory.h"
#include "StoredDataTestSupport.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace KeyHandleTests
{

using kxencrypt::StoredDataKeyHandle;
using kxhelper::ByteArrayTuple;
using zeliotest::Bytes;
using zeliotest::CryptoFailureOf;
namespace SDE = kxencrypt::StoredDataEncryption;

constexpr uint32_t CBC = 1;
constexpr uint32_t GCM = 4;

std::wstring Text(const StoredDataKeyHandle& handle)
{
  std::wostringstream stream;
  stream << handle;
  return stream.str();
}

bool InStore(uint64_t id)
{
  return kxencrypt::StoredDataEncryptionLowLevel::GetInstance()->HasKey(id);
}

class KeyHandle : public ::testing::Test
{
protected:
  boost::shared_ptr<zeliotest::FakeStoredDataCipherFactory> ciphers = zeliotest::FakeStoredDataCipherFactory::Install();
};

TEST_F(KeyHandle, EmptyHandle)
{
  const StoredDataKeyHandle empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.IsSecretKey());
  EXPECT_FALSE(empty.IsWrappingKey());
  EXPECT_EQ(empty.GetKeyID(), 0u);
  EXPECT_EQ(Text(empty), L"KeyHandle: INVALID");

  const StoredDataKeyHandle valid = SDE::CreateKey(false, false);
  const std::vector<std::function<void()>> uses = {
      [&] { SDE::EncryptData(empty, Bytes("x"), CBC); },
      [&] { SDE::DecryptData(empty, Bytes("x"), CBC); },
      [&] { SDE::EncryptWString(empty, L"x", CBC); },
      [&] { SDE::DecryptWString(empty, Bytes("x"), CBC); },
      [&] { SDE::Sign(empty, Bytes("x")); },
      [&] { SDE::Verify(empty, Bytes("x"), Bytes("y")); },
      [&] { SDE::ExportPublicKey(empty); },
      // The key is checked before the wrapping key.
      [&] { SDE::ExportSecretKey(empty, StoredDataKeyHandle(), CBC); },
      [&] { SDE::ExportSecretKey(empty, valid, CBC); },
  };
  for (size_t i = 0; i < uses.size(); ++i)
  {
    const auto failure = CryptoFailureOf(uses[i]);
    EXPECT_EQ(failure.code, 3) << i;
    EXPECT_EQ(failure.message, "StoredDataKeyHandle: no key set") << i;
  }
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { SDE::ExportSecretKey(valid, empty, CBC); },
           [&] { SDE::ImportKey(empty, Bytes("wrapped"), CBC); },
       })
  {
    const auto failure = CryptoFailureOf(call);
    EXPECT_EQ(failure.code, 3);
    EXPECT_EQ(failure.message, "StoredDataKeyHandle: invalid wrapping key");
  }
}

TEST_F(KeyHandle, TextForm)
{
  const StoredDataKeyHandle data = SDE::CreateKey(false, false);
  EXPECT_EQ(Text(data), L"KeyHandle: ID: " + std::to_wstring(data.GetKeyID()) + L" (secret, data)");
  const StoredDataKeyHandle pair = kxencrypttest::RsaKeyHandle("rsa2048-e17", true);
  EXPECT_EQ(Text(pair), L"KeyHandle: ID: " + std::to_wstring(pair.GetKeyID()) + L" (secret, wrapping)");
  const StoredDataKeyHandle publicKey = SDE::ImportPublicKey(SDE::ExportPublicKey(pair));
  EXPECT_EQ(Text(publicKey), L"KeyHandle: ID: " + std::to_wstring(publicKey.GetKeyID()) + L" (public, wrapping)");
  const StoredDataKeyHandle master = SDE::CreateWellKnownKey(0);
  EXPECT_EQ(Text(master), L"KeyHandle: ID: " + std::to_wstring(master.GetKeyID()) + L" (public, wrapping)");
}

TEST_F(KeyHandle, TheDocumentedExampleId17)
{
  ZELIOTEST_IN_OWN_PROCESS(); // key ids count from the process start
  std::vector<StoredDataKeyHandle> keys;
  for (int i = 0; i < 17; ++i)
    keys.push_back(SDE::CreateKey(false, false));
  ASSERT_EQ(keys.back().GetKeyID(), 17u);
  EXPECT_EQ(Text(keys.back()), L"KeyHandle: ID: 17 (secret, data)");
}

TEST_F(KeyHandle, LastCopyRemovesTheKey)
{
  std::optional<StoredDataKeyHandle> first = SDE::CreateKey(false, false);
  const uint64_t id = first->GetKeyID();
  std::optional<StoredDataKeyHandle> second = *first;
  EXPECT_EQ(second->GetKeyID(), id);

  const ByteArrayTuple ciphertext = SDE::EncryptData(*first, Bytes("kept"), GCM);
  first.reset();
  EXPECT_TRUE(InStore(id));
  EXPECT_EQ(SDE::DecryptData(*second, ciphertext, GCM), Bytes("kept"));

  // Copies released on other threads: exactly one of them removes the key.
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([copy = *second]() mutable { copy = StoredDataKeyHandle(); });
  for (auto& thread : threads)
    thread.join();
  EXPECT_TRUE(InStore(id));
  second.reset();
  EXPECT_FALSE(InStore(id));
}

TEST_F(KeyHandle, DestroyKeyMakesEveryCopyStale)
{
  StoredDataKeyHandle handle = SDE::CreateKey(false, false);
  const StoredDataKeyHandle copy = handle;
  const uint64_t id = handle.GetKeyID();
  handle.DestroyKey();
  for (const StoredDataKeyHandle* h : std::vector<const StoredDataKeyHandle*>{&handle, &copy})
  {
    EXPECT_FALSE(h->IsValid());
    EXPECT_FALSE(h->IsSecretKey());
    EXPECT_EQ(h->GetKeyID(), id) << "a stale handle keeps its id";
    EXPECT_EQ(Text(*h), L"KeyHandle: INVALID");
  }
  // Using a stale handle reaches the store, which no longer has the key.
  const auto failure = CryptoFailureOf([&] { SDE::EncryptData(copy, Bytes("x"), CBC); });
  EXPECT_EQ(failure.code, 1);
  EXPECT_EQ(failure.message, "StoredDataEncryptionLowLevel::EncryptData: key not found");

  handle.DestroyKey(); // again, and on an empty handle: nothing happens
  StoredDataKeyHandle().DestroyKey();
  const uint64_t next = SDE::CreateKey(false, false).GetKeyID();
  EXPECT_EQ(next, id + 1);
}

TEST_F(KeyHandle, WideStringsTravelAsUtf8WithTerminator)
{
  const StoredDataKeyHandle key = SDE::CreateKey(false, false);
  const ByteArrayTuple emptyText = SDE::EncryptWString(key, L"", CBC);
  EXPECT_EQ(SDE::DecryptData(key, emptyText, CBC), Bytes(std::string(1, '\0')));
  EXPECT_EQ(SDE::DecryptWString(key, emptyText, CBC), L"");

  const std::wstring text = L"Gr\u00fc\u00dfe \u20ac \U0001F600";
  const ByteArrayTuple ciphertext = SDE::EncryptWString(key, text, GCM);
  EXPECT_EQ(SDE::DecryptData(key, ciphertext, GCM), Bytes(std::string("Gr\xc3\xbc\xc3\x9f"
                                                                      "e \xe2\x82\xac \xf0\x9f\x98\x80") +
                                                          '\0'));
  EXPECT_EQ(SDE::DecryptWString(key, ciphertext, GCM), text);

  // A text that UTF-8 cannot carry (a lone surrogate) is encrypted as the empty text.
  EXPECT_EQ(SDE::DecryptData(key, SDE::EncryptWString(key, std::wstring(1, wchar_t(0xD800)), CBC), CBC),
            Bytes(std::string(1, '\0')));
}

TEST_F(KeyHandle, DecryptStringStopsAtTheFirstZeroByte)
{
  const StoredDataKeyHandle key = SDE::CreateKey(false, false);
  EXPECT_EQ(
      SDE::DecryptString(key, SDE::EncryptData(key, Bytes(std::vector<unsigned char>{0x41, 0x00, 0x42}), CBC), CBC),
      "A");
  EXPECT_EQ(SDE::DecryptString(key, SDE::EncryptData(key, Bytes("no terminator"), CBC), CBC), "no terminator");
  EXPECT_EQ(SDE::DecryptString(key, ByteArrayTuple(), CBC), ""); // the empty ciphertext of the empty plaintext
  // Bytes that are no UTF-8 give the empty wide string.
  EXPECT_EQ(SDE::DecryptWString(key, SDE::EncryptData(key, Bytes("ok \xff\xfe"), CBC), CBC), L"");
}

TEST_F(KeyHandle, WrapAndUnwrapThroughHandles)
{
  const StoredDataKeyHandle password = SDE::CreatePasswordKey(L"pw");
  const StoredDataKeyHandle account = kxencrypttest::RsaKeyHandle("rsa2048-e17", true);
  const StoredDataKeyHandle data = SDE::CreateKey(false, false);

  const StoredDataKeyHandle accountCopy = SDE::ImportKey(password, SDE::ExportSecretKey(account, password, CBC), CBC);
  const StoredDataKeyHandle dataCopy = SDE::ImportKey(accountCopy, SDE::ExportSecretKey(data, account, CBC), CBC);
  EXPECT_EQ(SDE::DecryptData(dataCopy, SDE::EncryptData(data, Bytes("through handles"), CBC), CBC),
            Bytes("through handles"));

  const ByteArrayTuple signature = SDE::Sign(accountCopy, Bytes("signed"));
  EXPECT_TRUE(SDE::Verify(account, Bytes("signed"), signature));
  EXPECT_FALSE(SDE::Verify(account, Bytes("signed!"), signature));
}

TEST_F(KeyHandle, FailedMakingLeavesTheStoreUnchanged)
{
  const uint64_t before = SDE::CreateKey(false, false).GetKeyID();
  EXPECT_EQ(CryptoFailureOf([] { SDE::CreateWellKnownKey(2); }).code, 9);
  EXPECT_EQ(CryptoFailureOf([] { SDE::ImportPublicKey(Bytes("short")); }).code, 3);
  EXPECT_EQ(SDE::CreateKey(false, false).GetKeyID(), before + 1);
}

TEST_F(KeyHandle, AdoptKeyIdTakesOverAPlainImport)
{
  const StoredDataKeyHandle original = SDE::CreateKey(false, true);
  const auto lowLevel = kxencrypt::StoredDataEncryptionLowLevel::GetInstance();
  const uint64_t id = lowLevel->ImportPlainKey(lowLevel->GetKey(original.GetKeyID())->ExportKey());
  {
    const StoredDataKeyHandle adopted = SDE::AdoptKeyID(id);
    EXPECT_EQ(adopted.GetKeyID(), id);
    EXPECT_TRUE(adopted.IsValid());
    EXPECT_TRUE(adopted.IsWrappingKey());
  }
  EXPECT_FALSE(InStore(id)) << "the adopted id left the store with its last handle";
  EXPECT_TRUE(original.IsValid());
}

} // namespace KeyHandleTests
