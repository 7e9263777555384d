// Padded AES byte arrays against SP 800-38A and openssl, and password key derivation against
// RFC 6070 (PBKDF2-HMAC-SHA1).
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/Encryption/ConvertStringToByteArrayTuple.h"
#include "Core/Helper/Encryption/PaddedAesByteArray.h"
#include "Core/Helper/Encryption/PasswordKeyDerivation.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"

#include <gmock/gmock.h>

#include <string>

namespace PaddedAesTests
{

using namespace LegacyCryptoTestSupport;
using testing::EndsWith;
using testing::StartsWith;

const Bytes kKey128 = BytesFromHex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kIV = BytesFromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlaintext = BytesFromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// SP 800-38A F.2.1, followed by the PKCS#7 block of 16 times 0x10 (as openssl pads).
const Bytes kCiphertext = BytesFromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"
                                       "8cb82807230e1321d3fae00d18cc2012");

Bytes Encrypt(const Bytes& plaintext, const Bytes& key)
{
  return ToBytes(kxhelper::EncryptByteArrayWithPadding(Tuple(plaintext), Tuple(key)));
}

Bytes Decrypt(const Bytes& ciphertext, const Bytes& key)
{
  return ToBytes(kxhelper::DecryptByteArrayWithPadding(Tuple(ciphertext), Tuple(key)));
}

std::string DecryptError(const Bytes& ciphertext, const Bytes& key)
{
  try
  {
    Decrypt(ciphertext, key);
  }
  catch (const kxhelper::CEncryptionError& e)
  {
    return e.what();
  }
  return "no error";
}

TEST(PaddedAes, DecryptsTheNistVectorWithItsIV)
{
  EXPECT_EQ(Decrypt(Concat(kIV, kCiphertext), kKey128), kPlaintext);
}

TEST(PaddedAes, SizesAndRoundTrips)
{
  const std::pair<size_t, size_t> cases[] = {{1, 32}, {15, 32}, {16, 48}, {31, 48}, {32, 64}, {1000, 1024}};
  for (const auto& [size, encryptedSize] : cases)
  {
    Bytes plaintext(size);
    for (size_t i = 0; i < size; ++i)
      plaintext[i] = static_cast<unsigned char>(i);
    const Bytes encrypted = Encrypt(plaintext, kKey128);
    EXPECT_EQ(encrypted.size(), encryptedSize) << size;
    EXPECT_EQ(Decrypt(encrypted, kKey128), plaintext) << size;
  }
  // The empty value is the empty array, both ways.
  EXPECT_TRUE(Encrypt(Bytes(), kKey128).empty());
  EXPECT_TRUE(Decrypt(Bytes(), kKey128).empty());
}

TEST(PaddedAes, OpensslReadsEveryKeySize)
{
  const Bytes plaintext = ToBytes(std::string("a value of the encrypted settings store"));
  for (size_t keySize : {16, 24, 32})
  {
    Bytes key(keySize);
    for (size_t i = 0; i < keySize; ++i)
      key[i] = static_cast<unsigned char>(0xA0 + i);
    const Bytes encrypted = Encrypt(plaintext, key);
    WriteTemp("cipher.bin", Bytes(encrypted.begin() + 16, encrypted.end()));
    ASSERT_TRUE(Openssl("enc -d -aes-" + std::to_string(keySize * 8) + "-cbc -K " + ToHex(key) + " -iv " +
                        ToHex(Bytes(encrypted.begin(), encrypted.begin() + 16)) + " -in cipher.bin -out plain.bin"))
        << keySize;
    EXPECT_EQ(ReadTemp("plain.bin"), plaintext) << keySize;

    // And we read what openssl writes.
    WriteTemp("plain.bin", plaintext);
    ASSERT_TRUE(Openssl("enc -aes-" + std::to_string(keySize * 8) + "-cbc -K " + ToHex(key) + " -iv " + ToHex(kIV) +
                        " -in plain.bin -out cipher.bin"));
    EXPECT_EQ(Decrypt(Concat(kIV, ReadTemp("cipher.bin")), key), plaintext) << keySize;
  }
}

TEST(PaddedAes, EveryEncryptionHasItsOwnIV)
{
  const Bytes plaintext = ToBytes(std::string("same plaintext"));
  const Bytes first = Encrypt(plaintext, kKey128);
  const Bytes second = Encrypt(plaintext, kKey128);
  EXPECT_NE(Bytes(first.begin(), first.begin() + 16), Bytes(second.begin(), second.begin() + 16));
  EXPECT_NE(first, second);
  EXPECT_EQ(Decrypt(first, kKey128), plaintext);
  EXPECT_EQ(Decrypt(second, kKey128), plaintext);
}

TEST(PaddedAes, DecryptErrors)
{
  EXPECT_EQ(DecryptError(Bytes(16, 1), kKey128),
            "DecryptByteArrayWithPadding: Invalid Ciphertext, ciphertext too short");
  EXPECT_EQ(DecryptError(Bytes(31, 1), kKey128),
            "DecryptByteArrayWithPadding: Invalid Ciphertext, ciphertext too short");
  EXPECT_EQ(DecryptError(Bytes(33, 1), kKey128),
            "DecryptByteArrayWithPadding: Invalid Ciphertext length, not multiple of blocksize : 33");

  // Damaged data fails the padding check: flipping a bit of the fourth block turns the last
  // padding byte 0x10 into 0x00, which is never valid PKCS#7 padding.
  Bytes damaged = Concat(kIV, kCiphertext);
  damaged[16 + 64 - 1] ^= 0x10;
  const std::string error = DecryptError(damaged, kKey128);
  EXPECT_THAT(error, StartsWith("StoredDataCipherAES: Invalid Ciphertext, error: \""));
  EXPECT_THAT(error, EndsWith("\""));
  EXPECT_THAT(error, testing::HasSubstr("padding"));
}

TEST(PaddedAes, KeyOfAnotherLengthIsAnEncryptionError)
{
  for (size_t keySize : {0, 15, 17, 33})
  {
    const Bytes key(keySize, 7);
    EXPECT_THROW(Encrypt(Bytes(5, 1), key), kxhelper::CEncryptionError) << keySize;
    EXPECT_THROW(Decrypt(Concat(kIV, kCiphertext), key), kxhelper::CEncryptionError) << keySize;
  }
}

// ---------------------------------------------------------------------------------------------

Bytes Derive(const Bytes& password, const Bytes& salt, uint64_t length, int iterations)
{
  boost::shared_array<unsigned char> key;
  kxhelper::DeriveKeyFromPassword(Tuple(password), Tuple(salt), key, length, iterations);
  return Bytes(key.get(), key.get() + length);
}

TEST(PasswordKey, Rfc6070Vectors)
{
  struct Vector
  {
    std::string password;
    std::string salt;
    int iterations;
    const char* key;
  };
  const Vector vectors[] = {
      {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Vector& v : vectors)
  {
    const Bytes expected = BytesFromHex(v.key);
    EXPECT_EQ(Derive(ToBytes(v.password), ToBytes(v.salt), expected.size(), v.iterations), expected) << v.key;
  }
}

TEST(PasswordKey, ZeroIterationsMeanAThousand)
{
  const Bytes password = ToBytes(std::string("password"));
  const Bytes salt = ToBytes(std::string("salt"));
  const Bytes thousand = Derive(password, salt, 32, 1000);
  EXPECT_EQ(Derive(password, salt, 32, 0), thousand);
  EXPECT_EQ(Derive(password, salt, 32, -5), thousand);
  EXPECT_NE(Derive(password, salt, 32, 999), thousand);
}

TEST(PasswordKey, SaltSeedForms)
{
  // From Python: hashlib.pbkdf2_hmac("sha1", "password".encode("utf-16-le"),
  //   hashlib.sha1(struct.pack("<i", 1234)).digest(), 1000, 32).
  const Bytes expected = BytesFromHex("da208cdd2d90fa1c1fe60364b368ae3e0de794880d18f05823bc5c2143827ea3");

  boost::shared_array<unsigned char> key;
  uint64_t length = 0;
  kxhelper::DeriveKeyFromPassword(std::wstring(L"password"), 1234, key, length);
  ASSERT_EQ(length, 32u);
  EXPECT_EQ(Bytes(key.get(), key.get() + 32), expected);

  // A shorter key is the start of the longer one.
  length = 16;
  kxhelper::DeriveKeyFromPassword(std::wstring(L"password"), 1234, key, length);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(Bytes(key.get(), key.get() + 16), Bytes(expected.begin(), expected.begin() + 16));

  // The byte form of the UTF-16LE text gives the same key; a negative seed and non-ASCII text
  // checked the same way against Python.
  length = 0;
  kxhelper::DeriveKeyFromPassword(ByteArrayHelper::FromWString(L"password", false), 1234, key, length);
  EXPECT_EQ(Bytes(key.get(), key.get() + length), expected);
  length = 0;
  kxhelper::DeriveKeyFromPassword(std::wstring(L"p\u00e4ssw\u00f6rd"), -7, key, length);
  EXPECT_EQ(Bytes(key.get(), key.get() + length),
            BytesFromHex("0f129e9256d16077d8b1f4913d2bfd556161c6c680521cb450c69e7d1404d4db"));
}

TEST(PasswordKey, ConvertStringToByteArrayTuple)
{
  EXPECT_EQ(ToBytes(kxhelper::ConvertStringToByteArrayTuple("abc", false)), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(ToBytes(kxhelper::ConvertStringToByteArrayTuple("abc", true)), (Bytes{'a', 'b', 'c', 0}));
  EXPECT_EQ(kxhelper::ConvertStringToByteArrayTuple("", false).get<0>(), 0u);
  EXPECT_EQ(ToBytes(kxhelper::ConvertStringToByteArrayTuple("", true)), Bytes{0});
}

} // namespace PaddedAesTests
