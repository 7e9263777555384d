#include "Core/Encryption/Cipher/CipherAESCBC.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeCryptoKey.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace AesCbcTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::Slice;
using kxencrypttest::ToHex;

constexpr int InvalidCipherText = 2;

// An imported data key over the given bytes.
boost::shared_ptr<kxencrypt::ICryptoKey> AesKey(const std::string& hex)
{
  char length[5];
  std::snprintf(length, sizeof(length), "%02x00", static_cast<unsigned>(hex.size() / 2));
  return boost::make_shared<kxencrypt::CryptoKeyAES>(FromHex("0800" + std::string(length) + "02000200" + hex));
}

// The other AES key kinds the ciphers accept.
class AesKind : public kxencrypt::CryptoKeyAES
{
public:
  AesKind(int32_t type, const std::string& hex)
    : CryptoKeyAES(type, false, kxencrypttest::WrapperFromHex(hex))
  {
  }
};

// NIST SP 800-38A, F.2.1 / F.2.3 / F.2.5 (CBC-AES128/192/256.Encrypt).
const char* const NistIv = "000102030405060708090a0b0c0d0e0f";
const char* const NistPlaintext = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
struct NistVector
{
  const char* key;
  const char* ciphertext;
};
const NistVector NistVectors[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c17"
                                         "43b7116e69e222295163ff1caa1681fac0912"
                                         "0eca307586e1a7"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f691"
                                                         "45a571b242012fb7ae07fa9baac3df102e008b0e27988598881d9"
                                                         "20a9e64f5615cd"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcd"
     "a"
     "6c19078c6a9d1b"},
};

TEST(AesCbcKnownAnswers, Sp800_38aVectors)
{
  for (const NistVector& vector : NistVectors)
  {
    SCOPED_TRACE(vector.key);
    const kxencrypt::CipherAESCBC cipher(AesKey(vector.key));
    const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(NistIv));
    const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(FromHex(NistPlaintext), iv);
    // IV, the four NIST blocks, then the full padding block of a block-aligned plaintext.
    ASSERT_EQ(ciphertext.get<0>(), 16u + 64u + 16u);
    EXPECT_EQ(ToHex(Slice(ciphertext, 0, 80)), std::string(NistIv) + vector.ciphertext);
    EXPECT_EQ(ToHex(cipher.Decrypt(ciphertext, iv)), NistPlaintext);
  }
}

TEST(AesCbcKnownAnswers, InteroperatesWithOpenssl)
{
  const std::string key = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
  const kxencrypt::CipherAESCBC cipher(AesKey(key));
  const kxencrypt::RandomSource random;
  const std::string folder = kxencrypttest::ScratchFolder("AesCbcOpenssl");
  const kxhelper::ByteArrayTuple plaintext = FromHex(std::string(2002, 'c'));

  const kxhelper::ByteArrayTuple ours = cipher.Encrypt(plaintext, random);
  kxencrypttest::WriteFile(folder + "/ours.bin", Slice(ours, 16, ours.get<0>() - 16));
  ASSERT_EQ(kxencrypttest::Run("openssl enc -d -aes-256-cbc -K " + key + " -iv " + ToHex(Slice(ours, 0, 16)) +
                               " -in '" + folder + "/ours.bin' -out '" + folder + "/ours.txt'"),
            0);
  EXPECT_EQ(kxencrypttest::ReadFile(folder + "/ours.txt"), plaintext);

  kxencrypttest::WriteFile(folder + "/plain.txt", plaintext);
  ASSERT_EQ(kxencrypttest::Run("openssl enc -aes-256-cbc -K " + key + " -iv " + NistIv + " -in '" + folder +
                               "/plain.txt' -out '" + folder + "/theirs.bin'"),
            0);
  const kxhelper::ByteArrayTuple theirs = FromHex(NistIv) + kxencrypttest::ReadFile(folder + "/theirs.bin");
  EXPECT_EQ(cipher.Decrypt(theirs, random), plaintext);
}

TEST(AesCbcFormat, LengthsAndTheEmptyMessage)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypttest::FakeRandomSource random({0x42});
  const kxhelper::ByteArrayTuple empty = cipher.Encrypt(kxhelper::ByteArrayTuple(), random);
  EXPECT_EQ(empty.get<0>(), 0u);
  EXPECT_EQ(random.GetGeneratorCount(), 0);
  EXPECT_EQ(cipher.Decrypt(kxhelper::ByteArrayTuple(), random).get<0>(), 0u);

  for (auto [n, expected] : {std::pair<int, uint64_t>{1, 32}, {15, 32}, {16, 48}, {17, 48}, {32, 64}, {1000, 1024}})
  {
    SCOPED_TRACE(n);
    const kxhelper::ByteArrayTuple plaintext = kxhelper::MakeZeroedByteArrayTuple(n);
    const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(plaintext, kxencrypt::RandomSource());
    EXPECT_EQ(ciphertext.get<0>(), expected);
    EXPECT_EQ(cipher.Decrypt(ciphertext, random), plaintext);
  }
}

TEST(AesCbcFormat, FreshIvPerMessage)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypt::RandomSource random;
  const kxhelper::ByteArrayTuple plaintext = kxencrypttest::FromText("the same message");
  const kxhelper::ByteArrayTuple a = cipher.Encrypt(plaintext, random);
  const kxhelper::ByteArrayTuple b = cipher.Encrypt(plaintext, random);
  EXPECT_NE(Slice(a, 0, 16), Slice(b, 0, 16));
  EXPECT_NE(Slice(a, 16, 32), Slice(b, 16, 32));
  EXPECT_EQ(cipher.Decrypt(a, random), plaintext);
  EXPECT_EQ(cipher.Decrypt(b, random), plaintext);
}

TEST(AesCbcDecrypt, RefusesMalformedCiphertexts)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypt::RandomSource random;
  for (uint64_t n : {1, 15, 16, 20, 31})
  {
    SCOPED_TRACE(n);
    ExpectCryptoError([&] { cipher.Decrypt(kxhelper::MakeZeroedByteArrayTuple(n), random); },
                      "StoredDataCipherAES: Invalid Ciphertext, ciphertext too short", InvalidCipherText);
  }
  ExpectCryptoError([&] { cipher.Decrypt(kxhelper::MakeZeroedByteArrayTuple(40), random); },
                    "StoredDataCipherAES: Invalid Ciphertext length, not multiple of blocksize : 40",
                    InvalidCipherText);

  // Under another key the last block does not end in valid padding (these keys are chosen so).
  const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(NistIv));
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(FromHex(NistPlaintext), iv);
  const kxencrypt::CipherAESCBC other(AesKey(NistVectors[2].key));
  ExpectCryptoError([&] { other.Decrypt(ciphertext, random); },
                    "StoredDataCipherAES: Invalid Ciphertext, error: \"StreamTransformationFilter: invalid PKCS #7 "
                    "block padding found\"",
                    InvalidCipherText);
}

TEST(AesCbcDecrypt, AnIvBitFlipsTheSameBitOfTheFirstBlockOnly)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypt::RandomSource random;
  const kxhelper::ByteArrayTuple plaintext = FromHex(NistPlaintext);
  kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(plaintext, random);
  ciphertext.get<1>()[3] ^= 0x20;
  kxhelper::ByteArrayTuple expected = kxhelper::CopyByteArrayTuple(plaintext);
  expected.get<1>()[3] ^= 0x20;
  EXPECT_EQ(cipher.Decrypt(ciphertext, random), expected);
}

TEST(AesCbcKeys, AcceptsTheAesKindsOnly)
{
  const kxencrypt::RandomSource random;
  const kxhelper::ByteArrayTuple plaintext = kxencrypttest::FromText("kinds");
  for (int32_t type : {kxencrypt::KeyTypeAES6, kxencrypt::KeyTypeAES8})
  {
    const kxencrypt::CipherAESCBC cipher(boost::make_shared<AesKind>(type, NistVectors[0].key));
    EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(plaintext, random), random), plaintext);
  }
  for (int32_t type : {1, 3, 5, 7, 2})
  {
    SCOPED_TRACE(type);
    // Type 2 here is a foreign key object that only claims to be AES.
    ExpectCryptoError([&] { kxencrypt::CipherAESCBC cipher(boost::make_shared<kxencrypttest::FakeCryptoKey>(type)); },
                      "StoredDataCipherAES: Non AES key in AES crypto", 6);
  }
  ExpectCryptoError([&] { kxencrypt::CipherAESCBC cipher(boost::make_shared<kxencrypt::CryptoKeyPassword>(L"pw")); },
                    "StoredDataCipherAES: Non AES key in AES crypto", 6);
}

TEST(AesCbcWrapper, OverloadsGiveTheSameBytesInTheirOwnBuffer)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(NistIv));
  const kxhelper::CByteArrayWrapper plaintext = kxencrypttest::WrapperFromHex(NistPlaintext);
  const kxencrypt::ICipher& asInterface = cipher;
  const kxhelper::CByteArrayWrapper ciphertext = asInterface.Encrypt(plaintext, iv);
  EXPECT_EQ(ToHex(ciphertext).substr(0, 160), std::string(NistIv) + NistVectors[0].ciphertext);
  const kxhelper::CByteArrayWrapper back = asInterface.Decrypt(ciphertext, iv);
  EXPECT_EQ(back, plaintext);
  EXPECT_NE(back.GetData(), plaintext.GetData());
}

TEST(AesCbcWithKey, KeyLengthsAesRefusesAreCryptoErrors)
{
  const kxencrypt::CipherAESCBC cipher(AesKey(NistVectors[0].key));
  const kxencrypt::RandomSource random;
  const kxhelper::CByteArrayWrapper badKey = kxencrypttest::WrapperFromHex("0011223344556677889900112233445566778899");
  try
  {
    cipher.EncryptWithKey(kxencrypttest::FromText("x"), badKey, random);
    ADD_FAILURE();
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(error.GetErrorNumber(), 3);
  }
  try
  {
    cipher.DecryptWithKey(kxhelper::MakeZeroedByteArrayTuple(32), badKey, random);
    ADD_FAILURE();
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(std::string(error.what()).rfind("StoredDataCipherAES: Invalid Ciphertext, error: \"", 0), 0u);
    EXPECT_EQ(error.GetErrorNumber(), InvalidCipherText);
  }
}

} // namespace AesCbcTests
