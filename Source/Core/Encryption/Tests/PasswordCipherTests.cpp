#include "Core/Encryption/Cipher/CipherPassword.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeCryptoKey.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PasswordCipherTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::FromText;
using kxencrypttest::Slice;
using kxencrypttest::ToHex;

class PasswordCipherTest : public ::testing::Test
{
protected:
  kxencrypt::RandomSource random;
  kxencrypt::CipherPassword cipher{boost::make_shared<kxencrypt::CryptoKeyPassword>(L"correct horse")};
};

// The expected bytes come from Python: hashlib's PBKDF2-HMAC-SHA512 over SHA-512 of the password
// and OpenSSL's AES-CBC with PKCS#7 (python3-cryptography). The source hands out the salt, then the IV.
TEST_F(PasswordCipherTest, KnownAnswer)
{
  std::vector<unsigned char> pattern;
  for (int i = 0xa0; i < 0xc0; ++i)
    pattern.push_back(static_cast<unsigned char>(i));
  const kxencrypttest::FakeRandomSource source(pattern);
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(FromText("stored secret value"), source);
  EXPECT_EQ(ToHex(ciphertext),
            "0800000810001000a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf3af9735961612c231fd24906e5"
            "ec6e45ba774272158f0c8ff5c1f3f9e6f5e24f");
  EXPECT_EQ(cipher.Decrypt(ciphertext, random), FromText("stored secret value"));
}

TEST_F(PasswordCipherTest, HonoursTheParametersOfAnotherProducer)
{
  // Header length 10 (two bytes skipped), 1000 iterations, a 32-byte key, a 20-byte salt.
  const kxhelper::ByteArrayTuple foreign =
      FromHex("0a00e80320001400eeee000102030405060708090a0b0c0d0e0f101112136465666768696a6b6c6d6e6f70717273a12803df5078"
              "d495ee565de42a3bcd7793e21391f9ebd86676748a5055881faf");
  EXPECT_EQ(cipher.Decrypt(foreign, random), FromText("from another producer"));
}

TEST_F(PasswordCipherTest, LengthsAndFreshSaltAndIv)
{
  const kxhelper::ByteArrayTuple empty = cipher.Encrypt(kxhelper::ByteArrayTuple(), random);
  EXPECT_EQ(empty.get<0>(), 24u);
  EXPECT_EQ(ToHex(Slice(empty, 0, 8)), "0800000810001000");
  EXPECT_EQ(cipher.Decrypt(empty, random).get<0>(), 0u);
  EXPECT_EQ(cipher.Encrypt(FromText("x"), random).get<0>(), 56u);
  EXPECT_EQ(cipher.Encrypt(FromText("sixteen bytes!!!"), random).get<0>(), 72u);

  const kxhelper::ByteArrayTuple a = cipher.Encrypt(FromText("same"), random);
  const kxhelper::ByteArrayTuple b = cipher.Encrypt(FromText("same"), random);
  EXPECT_NE(Slice(a, 8, 16), Slice(b, 8, 16));
  EXPECT_NE(Slice(a, 24, 16), Slice(b, 24, 16));
}

TEST_F(PasswordCipherTest, MalformedHeadersAndWrongPasswords)
{
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(FromText("value"), random);
  for (uint64_t n = 0; n < 8; ++n)
    ExpectCryptoError([&] { cipher.Decrypt(Slice(ciphertext, 0, n), random); },
                      "StoredDataCipherPassword::Decrypt: invalid ciphertext", 2);
  for (uint64_t n : {8, 15, 23})
    ExpectCryptoError([&] { cipher.Decrypt(Slice(ciphertext, 0, n), random); },
                      "StoredDataCipherPassword::Decrypt: invalid ciphertext (too small)", 2);

  kxhelper::ByteArrayTuple zeroKeyLength = kxhelper::CopyByteArrayTuple(ciphertext);
  zeroKeyLength.get<1>()[4] = 0;
  ExpectCryptoError([&] { cipher.Decrypt(zeroKeyLength, random); },
                    "StoredDataKeyPassword:: invalid requested keylength", 2);

  // A key length AES refuses is reported like the other header failures.
  kxhelper::ByteArrayTuple oddKeyLength = kxhelper::CopyByteArrayTuple(ciphertext);
  oddKeyLength.get<1>()[4] = 20;
  try
  {
    cipher.Decrypt(oddKeyLength, random);
    ADD_FAILURE();
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(error.GetErrorNumber(), 2);
  }

  // A wrong password shows as bad padding; the deterministic source makes this case certain.
  std::vector<unsigned char> pattern(32, 0x33);
  const kxencrypttest::FakeRandomSource fixed(pattern);
  const kxencrypt::CipherPassword other(boost::make_shared<kxencrypt::CryptoKeyPassword>(L"correct horsf"));
  ExpectCryptoError([&] { other.Decrypt(cipher.Encrypt(FromText("value"), fixed), random); },
                    "StoredDataCipherAES: Invalid Ciphertext, error: \"StreamTransformationFilter: invalid PKCS #7 "
                    "block padding found\"",
                    2);
}

TEST(PasswordCipherKeys, RefusesEveryOtherKeyType)
{
  const kxencrypttest::FakeRandomSource source;
  ExpectCryptoError([&] { kxencrypt::CipherPassword c(boost::make_shared<kxencrypt::CryptoKeyAES>(false, source)); },
                    "StoredDataCipherPassword: Non Password key in Password crypto", 6);
  for (int32_t type : {1, 3, 5, 7})
    ExpectCryptoError([&] { kxencrypt::CipherPassword c(boost::make_shared<kxencrypttest::FakeCryptoKey>(type)); },
                      "StoredDataCipherPassword: Non Password key in Password crypto", 6);
}

} // namespace PasswordCipherTests
