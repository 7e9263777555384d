// Encrypted stored values: both ciphers, the stored layouts (checked against openssl), and every
// failure loading as nothing rather than as an empty value.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Settings/CStorageEncrypted.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/StoragePlistBase.h"
#include "Core/Helper/Tests/FakeStorageInterface.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <boost/variant/get.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace EncryptedStoredValueTests
{

using kxhelper::ByteArrayTuple;
using kxhelper::CStorageEncrypted;
using kxhelper::PropertyFlags;
using LegacyCryptoTestSupport::Bytes;
using testing::ElementsAre;
using zeliotest::FakeStorageInterface;
using zeliotest::ToHex;

const Bytes kStorageKey = LegacyCryptoTestSupport::BytesFromHex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kStorageIV = LegacyCryptoTestSupport::BytesFromHex("000102030405060708090a0b0c0d0e0f");

// Type codes of the two ciphers.
const PropertyFlags BuiltIn = kxhelper::PropertyFlag::Make(0x88, 0x2);
const PropertyFlags NameKey = kxhelper::PropertyFlag::Make(0x108, 0x2);

void ConfigureStorageKey()
{
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageKey(kStorageKey));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageIV(kStorageIV));
}

Bytes Stored(FakeStorageInterface& storage, const std::wstring& key)
{
  return LegacyCryptoTestSupport::ToBytes(boost::get<ByteArrayTuple>(storage.items.at(key)));
}

// openssl decrypts a stored item: the stored-data cipher without padding, or the name-keyed
// cipher with the IV in front and the key given as hex.
Bytes OpensslDecrypt(const Bytes& stored, const std::string& keyHex, const std::string& ivHex, bool padding)
{
  LegacyCryptoTestSupport::WriteTemp("cipher.bin", stored);
  const std::string cipher = keyHex.size() == 64 ? "-aes-256-cbc" : "-aes-128-cbc";
  EXPECT_TRUE(LegacyCryptoTestSupport::Openssl("enc -d " + cipher + (padding ? "" : " -nopad") + " -K " + keyHex +
                                               " -iv " + ivHex + " -in cipher.bin -out plain.bin"));
  return LegacyCryptoTestSupport::ReadTemp("plain.bin");
}

// SHA-256 of the key name's UTF-32LE code units, from another implementation.
std::string NameKeyHex(const std::string& asciiName)
{
  Bytes utf32;
  for (char c : asciiName)
  {
    utf32.push_back(static_cast<unsigned char>(c));
    utf32.insert(utf32.end(), 3, 0);
  }
  LegacyCryptoTestSupport::WriteTemp("name.bin", utf32);
  EXPECT_TRUE(LegacyCryptoTestSupport::Openssl("dgst -sha256 -r -out digest.txt name.bin"));
  const Bytes digest = LegacyCryptoTestSupport::ReadTemp("digest.txt");
  return std::string(digest.begin(), digest.begin() + 64);
}

TEST(EncryptedStoredValue, TextsRoundTripWithBothCiphersInTheirLayouts)
{
  ConfigureStorageKey();
  FakeStorageInterface storage;
  storage.SaveCryptedString(L"ProxyPassword", L"abc", BuiltIn);
  // Three UTF-32 units and a zero unit fill one block exactly.
  const Bytes builtIn = Stored(storage, L"ProxyPassword");
  EXPECT_EQ(builtIn.size(), 16u);
  const Bytes plain = OpensslDecrypt(builtIn, ToHex(kStorageKey), ToHex(kStorageIV), false);
  EXPECT_EQ(plain, (Bytes{'a', 0, 0, 0, 'b', 0, 0, 0, 'c', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(storage.LoadCryptedString(L"ProxyPassword", BuiltIn), std::wstring(L"abc"));

  storage.SaveCryptedString(L"Secret", L"Gr\u00fc\u00dfe", NameKey);
  const Bytes nameKeyed = Stored(storage, L"Secret");
  // IV, then 5 units + terminator = 24 bytes padded to 32.
  EXPECT_EQ(nameKeyed.size(), 48u);
  const Bytes decrypted = OpensslDecrypt(Bytes(nameKeyed.begin() + 16, nameKeyed.end()), NameKeyHex("Secret"),
                                         ToHex(Bytes(nameKeyed.begin(), nameKeyed.begin() + 16)), true);
  ASSERT_EQ(decrypted.size(), 24u);
  EXPECT_EQ(decrypted[8], 0xfc); // the third unit, U+00FC
  EXPECT_EQ(storage.LoadCryptedString(L"Secret", NameKey), std::wstring(L"Gr\u00fc\u00dfe"));
  // The key belongs to the name: another name does not decrypt it.
  storage.items[L"Other"] = storage.items[L"Secret"];
  EXPECT_FALSE(storage.LoadCryptedString(L"Other", NameKey));

  // The empty text is one zero unit, and reads back present.
  storage.SaveCryptedString(L"Empty", L"", NameKey);
  EXPECT_EQ(storage.LoadCryptedString(L"Empty", NameKey), std::wstring());
  EXPECT_FALSE(storage.LoadCryptedString(L"Missing", NameKey));
}

TEST(EncryptedStoredValue, ByteArraysKeepTheirLengthAndTheEmptyArrayStaysEmpty)
{
  ConfigureStorageKey();
  FakeStorageInterface storage;
  const ByteArrayTuple value = kxhelper::MakeByteArrayTuple(Bytes{1, 2, 3});
  for (PropertyFlags flags : {kxhelper::PropertyFlag::Make(0xA0, 2), kxhelper::PropertyFlag::Make(0x120, 2)})
  {
    storage.SaveCryptedByteArray(L"Token", value, flags);
    EXPECT_EQ(Stored(storage, L"Token").size(), flags == kxhelper::PropertyFlag::Make(0xA0, 2) ? 16u : 32u);
    const auto loaded = storage.LoadCryptedByteArray(L"Token", flags);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(LegacyCryptoTestSupport::ToBytes(*loaded), (Bytes{1, 2, 3}));

    storage.SaveCryptedByteArray(L"None", ByteArrayTuple(0, {}), flags);
    EXPECT_TRUE(Stored(storage, L"None").empty());
    const auto empty = storage.LoadCryptedByteArray(L"None", flags);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get<0>(), 0u);
  }
}

TEST(EncryptedStoredValue, NameKeyedEncryptionIsRandomisedTheBuiltInOneIsNot)
{
  ConfigureStorageKey();
  const ByteArrayTuple value = kxhelper::MakeByteArrayTuple(Bytes{1, 2, 3});
  const auto encrypt = [&](PropertyFlags flags) {
    return LegacyCryptoTestSupport::ToBytes(CStorageEncrypted::EncryptByteArray(L"Key", value, flags));
  };
  EXPECT_NE(encrypt(NameKey), encrypt(NameKey));
  EXPECT_EQ(encrypt(BuiltIn), encrypt(BuiltIn));
}

TEST(EncryptedStoredValue, IntVectorsInBothCiphers)
{
  ConfigureStorageKey();
  FakeStorageInterface storage;
  const std::vector<int32_t> values = {7, -1, 1 << 30};
  storage.SaveCryptedIntVector(L"Ports", values, kxhelper::PropertyFlag::Make(0xC2, 2));
  const Bytes builtIn = Stored(storage, L"Ports");
  EXPECT_EQ(builtIn.size(), 16u);
  EXPECT_EQ(OpensslDecrypt(builtIn, ToHex(kStorageKey), ToHex(kStorageIV), false),
            (Bytes{3, 0, 0, 0, 7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x40}));
  EXPECT_EQ(storage.LoadCryptedIntVector(L"Ports", kxhelper::PropertyFlag::Make(0xC2, 2)), values);

  storage.SaveCryptedIntVector(L"Ports", values, kxhelper::PropertyFlag::Make(0x142, 2));
  EXPECT_EQ(Stored(storage, L"Ports").size(), 48u);
  EXPECT_EQ(storage.LoadCryptedIntVector(L"Ports", kxhelper::PropertyFlag::Make(0x142, 2)), values);

  storage.SaveCryptedIntVector(L"None", {}, kxhelper::PropertyFlag::Make(0xC2, 2));
  EXPECT_EQ(storage.LoadCryptedIntVector(L"None", kxhelper::PropertyFlag::Make(0xC2, 2)), std::vector<int32_t>{});
}

TEST(EncryptedStoredValue, IntVectorsWithABadCountOrLengthLoadAsNothing)
{
  ConfigureStorageKey();
  zeliotest::LogCapture capture;
  FakeStorageInterface storage;
  const PropertyFlags flags = kxhelper::PropertyFlag::Make(0xC2, 2);
  // The count claims more elements than the bytes hold.
  const Bytes claim = {100, 0, 0, 0, 1, 0, 0, 0};
  storage.SaveCryptedByteArray(L"Claim", kxhelper::MakeByteArrayTuple(claim), flags);
  EXPECT_FALSE(storage.LoadCryptedIntVector(L"Claim", flags));
  EXPECT_TRUE(capture.ContainsSubstring(L"CStorageEncrypted::LoadCryptedIntVector(): inconsistent data"));
  // An empty stored item holds no count.
  storage.SaveCryptedByteArray(L"Empty", ByteArrayTuple(0, {}), flags);
  EXPECT_FALSE(storage.LoadCryptedIntVector(L"Empty", flags));
  EXPECT_TRUE(capture.ContainsSubstring(L"CStorageEncrypted::LoadCryptedIntVector(): invalid length"));
  // A count of 0x3FFFFFFF is refused whatever follows.
  const Bytes huge = {0xff, 0xff, 0xff, 0x3f};
  storage.SaveCryptedByteArray(L"Huge", kxhelper::MakeByteArrayTuple(huge), kxhelper::PropertyFlag::Make(0x142, 2));
  EXPECT_FALSE(storage.LoadCryptedIntVector(L"Huge", kxhelper::PropertyFlag::Make(0x142, 2)));
}

TEST(EncryptedStoredValue, StringVectorsLoseTheZeroFillOfTheBuiltInCipher)
{
  ConfigureStorageKey();
  FakeStorageInterface storage;
  const std::vector<std::wstring> values = {L"ab", L"", L"\u00e9\U0001F600"};
  for (uint32_t code : {0xC8u, 0x148u})
  {
    const PropertyFlags flags = kxhelper::PropertyFlag::Make(code, 2);
    storage.SaveCryptedStringVector(L"Hosts", values, flags);
    const auto& stored = boost::get<std::vector<ByteArrayTuple>>(storage.items.at(L"Hosts"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].get<0>(), code == 0xC8 ? 16u : 32u);
    EXPECT_EQ(stored[1].get<0>(), 0u);
    EXPECT_EQ(storage.LoadCryptedStringVector(L"Hosts", flags), values) << std::hex << code;
  }
}

TEST(EncryptedStoredValue, DamagedItemsLoadAsNothingNeverAsEmpty)
{
  ConfigureStorageKey();
  zeliotest::LogCapture capture;
  FakeStorageInterface storage;

  // 20 bytes are no whole number of blocks.
  storage.SaveByteArray(L"Odd", kxhelper::MakeByteArrayTuple(20));
  EXPECT_FALSE(storage.LoadCryptedByteArray(L"Odd", BuiltIn));
  EXPECT_TRUE(capture.Contains(L"CStorageEncrypted::LoadCryptedByteArray: DecryptByteArray() exception: "
                               L"CStorageEncrypted::LoadCryptedByteArray(): invalid length"));
  EXPECT_FALSE(storage.LoadCryptedString(L"Odd", NameKey));

  // A name-keyed item cut short, or with its padding byte altered, fails its padding check.
  storage.SaveCryptedString(L"Secret", L"password", NameKey);
  Bytes stored = Stored(storage, L"Secret");
  storage.SaveByteArray(L"Short", kxhelper::MakeByteArrayTuple(Bytes(stored.begin(), stored.begin() + 16)));
  EXPECT_FALSE(storage.LoadCryptedString(L"Short", NameKey));
  EXPECT_TRUE(capture.ContainsSubstring(L"CStorageEncrypted::DecryptByteArray exception: DecryptByteArrayWithPadding"));
  // In CBC the last byte of the block before the last one turns the padding byte into 0x4a..0x5f
  // for certain: never valid padding (a changed last block would pass by chance one time in 256).
  ASSERT_GE(stored.size(), 32u);
  stored[stored.size() - 17] ^= 0x5a;
  storage.SaveByteArray(L"Secret", kxhelper::MakeByteArrayTuple(stored));
  EXPECT_FALSE(storage.LoadCryptedString(L"Secret", NameKey));
  EXPECT_FALSE(storage.LoadCryptedByteArray(L"Secret", NameKey));

  // One damaged element spoils the whole list.
  storage.SaveCryptedStringVector(L"List", {L"a", L"b"}, kxhelper::PropertyFlag::Make(0x148, 2));
  auto list = boost::get<std::vector<ByteArrayTuple>>(storage.items.at(L"List"));
  list[1] = kxhelper::MakeByteArrayTuple(Bytes(16, 0));
  storage.SaveByteArrayVector(L"List", list);
  EXPECT_FALSE(storage.LoadCryptedStringVector(L"List", kxhelper::PropertyFlag::Make(0x148, 2)));
  EXPECT_TRUE(capture.ContainsSubstring(L"CStorageEncrypted::LoadCryptedStringVector(): DecryptByteArray(): "));
  // A stored item of another kind is no encrypted value.
  storage.SaveInt(L"Number", 5);
  EXPECT_FALSE(storage.LoadCryptedString(L"Number", BuiltIn));
  EXPECT_FALSE(storage.LoadCryptedStringVector(L"Number", BuiltIn));
}

TEST(EncryptedStoredValue, WithoutAStorageKeyNothingIsWrittenAndNothingLoads)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  FakeStorageInterface storage;
  storage.SaveByteArray(L"Old", kxhelper::MakeByteArrayTuple(16));
  EXPECT_THROW(storage.SaveCryptedString(L"Old", L"new", BuiltIn), kxhelper::CEncryptionError);
  EXPECT_EQ(Stored(storage, L"Old").size(), 16u);
  EXPECT_TRUE(
      capture.ContainsSubstring(L"CStorageEncrypted::EncryptByteArray exception: storage key is not configured"));
  EXPECT_FALSE(storage.LoadCryptedString(L"Old", BuiltIn));
  EXPECT_FALSE(storage.LoadCryptedByteArray(L"Old", BuiltIn));
  // The name-keyed cipher needs no configured key.
  storage.SaveCryptedString(L"Named", L"x", NameKey);
  EXPECT_EQ(storage.LoadCryptedString(L"Named", NameKey), std::wstring(L"x"));
}

TEST(EncryptedStoredValue, EncryptedItemsAreDataInThePropertyListFile)
{
  ConfigureStorageKey();
  kxhelper::StoragePlistBase storage("com.kestrix.test.encrypted", KXPreferences::User::CurrentUser,
                                     KXPreferences::Host::AnyHost);
  storage.SaveCryptedString(L"Proxy\\Password", L"pw", NameKey);
  storage.SaveCryptedStringVector(L"Hosts", {L"h1"}, kxhelper::PropertyFlag::Make(0xC8, 2));
  KXPreferences::discardCaches();
  const auto nested = KXPreferences::copyValue("Proxy", "com.kestrix.test.encrypted", KXPreferences::User::CurrentUser,
                                               KXPreferences::Host::AnyHost);
  ASSERT_TRUE(nested);
  EXPECT_TRUE(nested->dictionaryValue().at("Password").isData());
  EXPECT_EQ(nested->dictionaryValue().at("Password").dataValue().size(), 32u);
  kxhelper::StoragePlistBase reopened("com.kestrix.test.encrypted", KXPreferences::User::CurrentUser,
                                      KXPreferences::Host::AnyHost);
  // The key of the name-keyed cipher is the whole key path.
  EXPECT_EQ(reopened.LoadCryptedString(L"Proxy\\Password", NameKey), std::wstring(L"pw"));
  EXPECT_EQ(reopened.LoadCryptedStringVector(L"Hosts", kxhelper::PropertyFlag::Make(0xC8, 2)),
            std::vector<std::wstring>{L"h1"});
}

} // namespace EncryptedStoredValueTests
