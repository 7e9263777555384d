// The buddy-command cipher and the storage cipher (both AES-128-CBC, zero padding) against the
// NIST SP 800-38A vectors and the openssl tool, and the reader of encrypted buddy payloads.
#include "Core/Helper/Encryption/BuddyCipher.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <string>

namespace BuddyCipherTests
{

using namespace LegacyCryptoTestSupport;
using kxhelper::CEncryption;

// SP 800-38A, F.2.1 (CBC-AES128.Encrypt).
const Bytes kNistKey = BytesFromHex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kNistIV = BytesFromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kNistPlaintext = BytesFromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                          "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistCiphertext = BytesFromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                           "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");

Bytes LE32(uint32_t value)
{
  return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

TEST(BuddyCipher, RoundUpAndKeys)
{
  const std::pair<uint64_t, uint64_t> cases[] = {{0, 0},   {1, 16},        {15, 16},      {16, 16},
                                                 {17, 32}, {31744, 31744}, {31745, 31760}};
  for (const auto& [length, rounded] : cases)
    EXPECT_EQ(kxhelper::RoundUpToAESBlock(length), rounded) << length;

  EXPECT_EQ(kxhelper::GetBuddySessionKeyLength(), 16u);
  const auto first = kxhelper::CreateBuddySessionKey();
  const auto second = kxhelper::CreateBuddySessionKey();
  ASSERT_TRUE(first && second);
  EXPECT_NE(Bytes(first.get(), first.get() + 16), Bytes(second.get(), second.get() + 16));
}

TEST(BuddyCipher, IsCbcWithAZeroIV)
{
  // With a zero IV, the first plaintext block xor-ed with the NIST IV gives the NIST chain.
  Bytes buffer = kNistPlaintext;
  for (size_t i = 0; i < 16; ++i)
    buffer[i] ^= kNistIV[i];
  const Bytes plaintext = buffer;
  ASSERT_TRUE(kxhelper::EncryptBuddyData(buffer.data(), buffer.size(), kNistKey.data()));
  EXPECT_EQ(buffer, kNistCiphertext);
  ASSERT_TRUE(kxhelper::DecryptBuddyData(buffer.data(), buffer.size(), kNistKey.data()));
  EXPECT_EQ(buffer, plaintext);

  // openssl with an all-zero IV and no padding agrees.
  WriteTemp("plain.bin", plaintext);
  ASSERT_TRUE(Openssl("enc -aes-128-cbc -nopad -K " + ToHex(kNistKey) + " -iv " + ToHex(Bytes(16, 0)) +
                      " -in plain.bin -out cipher.bin"));
  EXPECT_EQ(ReadTemp("cipher.bin"), kNistCiphertext);
}

TEST(BuddyCipher, RefusesPartialBlocksAndMissingKeys)
{
  Bytes buffer(17, 0x33);
  const Bytes before = buffer;
  EXPECT_FALSE(kxhelper::EncryptBuddyData(buffer.data(), 17, kNistKey.data()));
  EXPECT_FALSE(kxhelper::DecryptBuddyData(buffer.data(), 15, kNistKey.data()));
  EXPECT_FALSE(kxhelper::EncryptBuddyData(buffer.data(), 16, nullptr));
  EXPECT_EQ(buffer, before);
  EXPECT_TRUE(kxhelper::EncryptBuddyData(buffer.data(), 0, kNistKey.data()));
}

// A payload as the master-channel writer makes it: the CRC-32 of the zero-padded plaintext, then
// the padded plaintext encrypted with the session key.
TEST(BuddyCipher, DeCryptBCommandReadsTheWritersPayload)
{
  const Bytes key = BytesFromHex("000102030405060708090a0b0c0d0e0f");
  const std::string text = "buddy command payload!";
  Bytes padded(text.begin(), text.end());
  padded.resize(32);
  // CRC-32 of the 32 padded bytes, as Python's zlib.crc32 computes it.
  Bytes payload = LE32(0x633b0c9b);
  Bytes encrypted = padded;
  ASSERT_TRUE(kxhelper::EncryptBuddyData(encrypted.data(), encrypted.size(), key.data()));
  payload = Concat(payload, encrypted);

  unsigned char* data = payload.data();
  uint32_t length = static_cast<uint32_t>(payload.size());
  ASSERT_TRUE(CEncryption::DeCryptBCommand(data, length, key.data()));
  EXPECT_EQ(data, payload.data() + 4);
  EXPECT_EQ(length, 32u);
  EXPECT_EQ(Bytes(data, data + length), padded); // zero padding included

  // One checksum bit off: rejected, after the data has moved on by 4.
  zeliotest::LogCapture capture(0);
  payload = Concat(LE32(0x633b0c9b ^ 0x10), encrypted);
  data = payload.data();
  length = static_cast<uint32_t>(payload.size());
  EXPECT_FALSE(CEncryption::DeCryptBCommand(data, length, key.data()));
  EXPECT_EQ(data, payload.data() + 4);
  EXPECT_EQ(length, 32u);
  EXPECT_TRUE(capture.Contains(
      L"CEncryption::DeCryptBCommand(): decrypt checksum error, dataChecksum = 1664814235 checksum = 1664814219"));
}

TEST(BuddyCipher, DeCryptBCommandEdgeCases)
{
  zeliotest::LogCapture capture(0);
  const Bytes key(16, 0x42);

  struct Case
  {
    const char* name;
    Bytes payload;
    bool withKey;
    bool result;
    const wchar_t* line;
    uint32_t lengthAfter;
  };
  const Case cases[] = {
      {"3 bytes", Bytes(3, 0), true, false, L"CEncryption::DeCryptBCommand(): not enough data, len = 3", 3},
      // CRC-32 of nothing is 0.
      {"checksum only", LE32(0), true, true, nullptr, 0},
      {"no key", Bytes(20, 0), false, false, L"CEncryption::DeCryptBCommand(): sessionKey is NULL", 20},
      // 4 + 17: not whole blocks; nothing is read past the end.
      {"partial block", Bytes(21, 0), true, false, L"CEncryption::DeCryptBCommand(): invalid data length, len = 21",
       17},
      // A multiple of 128 is RSA data even with a session key; there is no own key here.
      {"RSA length", Bytes(256, 0), true, false, L"CEncryption::DeCryptBCommand(): decrypt CMD_BUDDY_ENCRYPTED failed!",
       256},
  };
  for (const Case& c : cases)
  {
    capture.Clear();
    Bytes payload = c.payload;
    unsigned char* data = payload.data();
    uint32_t length = static_cast<uint32_t>(payload.size());
    EXPECT_EQ(CEncryption::DeCryptBCommand(data, length, c.withKey ? key.data() : nullptr), c.result) << c.name;
    EXPECT_EQ(length, c.lengthAfter) << c.name;
    if (c.line)
    {
      EXPECT_TRUE(capture.Contains(c.line)) << c.name;
    }
  }
}

TEST(BuddyCipher, DeCryptBCommandTakesRsaPayloads)
{
  const Bytes exchange = ReadData("own-exchange.pk8.der");
  const Bytes signature = ReadData("own-signature.pk8.der");
  ASSERT_TRUE(CEncryption::SetPrivateKeys(exchange.data(), static_cast<uint32_t>(exchange.size()), signature.data(),
                                          static_cast<uint32_t>(signature.size())));
  const Bytes plaintext = ToBytes(std::string("buddy command for the own exchange key"));
  WriteTemp("plain.bin", plaintext);
  ASSERT_TRUE(
      Openssl("pkeyutl -encrypt -keyform DER -inkey " + DataArg("own-exchange.pk8.der") + " -in plain.bin -out c.bin"));
  Bytes payload = Reversed(ReadTemp("c.bin"));
  unsigned char* data = payload.data();
  uint32_t length = 128;
  const Bytes key(16, 0x42);
  ASSERT_TRUE(CEncryption::DeCryptBCommand(data, length, key.data()));
  EXPECT_EQ(data, payload.data());
  EXPECT_EQ(Bytes(data, data + length), plaintext);
}

// ---------------------------------------------------------------------------------------------

void ConfigureNistStorageKey()
{
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageKey(kNistKey));
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageIV(kNistIV));
}

TEST(StorageCipher, IsCbcWithTheConfiguredKeyAndIV)
{
  ConfigureNistStorageKey();
  const Bytes encrypted = ToBytes(CEncryption::EncryptWithStorageKey(kNistPlaintext.data(), kNistPlaintext.size()));
  EXPECT_EQ(encrypted, kNistCiphertext);
  EXPECT_EQ(ToBytes(CEncryption::DecryptWithStorageKey(encrypted.data(), encrypted.size())), kNistPlaintext);
}

TEST(StorageCipher, PadsWithZeros)
{
  ConfigureNistStorageKey();
  const Bytes value = {'h', 'e', 'l', 'l', 'o'};
  const Bytes encrypted = ToBytes(CEncryption::EncryptWithStorageKey(value.data(), value.size()));
  ASSERT_EQ(encrypted.size(), 16u);
  Bytes padded = value;
  padded.resize(16);
  EXPECT_EQ(ToBytes(CEncryption::DecryptWithStorageKey(encrypted.data(), encrypted.size())), padded);

  // openssl reads it back with the same key and IV.
  WriteTemp("stored.bin", encrypted);
  ASSERT_TRUE(Openssl("enc -d -aes-128-cbc -nopad -K " + ToHex(kNistKey) + " -iv " + ToHex(kNistIV) +
                      " -in stored.bin -out clear.bin"));
  EXPECT_EQ(ReadTemp("clear.bin"), padded);

  EXPECT_EQ(CEncryption::EncryptWithStorageKey(value.data(), 0).get<0>(), 0u);
  EXPECT_EQ(CEncryption::DecryptWithStorageKey(value.data(), 0).get<0>(), 0u);
}

TEST(StorageCipher, FailsWithoutConfiguredKey)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture(0);
  const Bytes value(16, 0x61);
  EXPECT_EQ(CEncryption::EncryptWithStorageKey(value.data(), value.size()).get<0>(), 0u);
  EXPECT_TRUE(capture.Contains(L"CEncryption::EncryptWithStorageKey: storage key is not configured"));
  EXPECT_EQ(CEncryption::DecryptWithStorageKey(value.data(), value.size()).get<0>(), 0u);
  EXPECT_TRUE(capture.Contains(L"CEncryption::DecryptWithStorageKey: storage key is not configured"));

  // Only the IV set is not enough; a key of the wrong size is refused without showing it.
  capture.Clear();
  ASSERT_TRUE(kxhelper::LegacyCryptoKeys::SetStorageIV(kNistIV));
  EXPECT_FALSE(kxhelper::LegacyCryptoKeys::SetStorageKey(Bytes(kNistKey.begin(), kNistKey.end() - 1)));
  EXPECT_TRUE(capture.Contains(L"LegacyCryptoKeys: rejected storage key of 15 bytes"));
  EXPECT_EQ(CEncryption::EncryptWithStorageKey(value.data(), value.size()).get<0>(), 0u);
}

TEST(StorageCipher, DecryptRefusesPartialBlocks)
{
  zeliotest::LogCapture capture(0);
  ConfigureNistStorageKey();
  const Bytes value(17, 0x61);
  EXPECT_EQ(CEncryption::DecryptWithStorageKey(value.data(), value.size()).get<0>(), 0u);
  EXPECT_TRUE(capture.Contains(L"CEncryption::DecryptWithStorageKey: invalid length 17"));
}

} // namespace BuddyCipherTests
