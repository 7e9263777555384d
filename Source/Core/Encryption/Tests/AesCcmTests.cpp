#include "Core/Encryption/Cipher/CipherAESCCM.h"
#include "Core/Encryption/Tests/AuthenticatedCipherTestSupport.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <gtest/gtest.h>

namespace AesCcmTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::ToHex;
using kxencrypttest::WrapperFromHex;

const char* const Key128 = "404142434445464748494a4b4c4d4e4f";
const char* const Nonce = "101112131415161718191a1b1c";

// The published CCM examples (SP 800-38C, RFC 3610) all carry associated data and shorter tags;
// these values for a 13-byte nonce, a 16-byte tag and no associated data come from OpenSSL (through
// python3-cryptography's AESCCM).
TEST(AesCcmKnownAnswers, OpensslVectors)
{
  struct Case
  {
    const char* key;
    const char* plaintext;
    const char* ciphertextAndTag;
  };
  const Case cases[] = {
      {Key128, "", "32d6f8243a26d0bd98d01b0f448e7773"},
      {Key128, "202122232425262728292a2b2c2d2e2f3031323334353637",
       "69915dad1e84c6376a68c2967e4dab615ae0fd1faec44cc45d6f772800d8ebb658f7114434124d8f"},
      {"404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f",
       "202122232425262728292a2b2c2d2e2f3031323334353637",
       "40527dbf457197dcf6b47b20e974d1741c6ad6948f9f0e503c102054ed5f1d0f2273a26dfe3654c0"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.ciphertextAndTag);
    const kxencrypt::CipherAESCCM cipher(kxencrypttest::MakeAesKey(c.key));
    EXPECT_EQ(ToHex(cipher.EncryptAuthenticated(WrapperFromHex(c.plaintext), WrapperFromHex(Nonce))),
              c.ciphertextAndTag);
    const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(Nonce));
    const kxhelper::ByteArrayTuple message = cipher.Encrypt(FromHex(c.plaintext), iv);
    EXPECT_EQ(ToHex(message), std::string("0d000000") + Nonce + c.ciphertextAndTag);
    EXPECT_EQ(ToHex(cipher.Decrypt(message, iv)), c.plaintext);
  }
}

TEST(AesCcmFormat, SharedBehaviour)
{
  kxencrypttest::CheckAuthenticatedFormat<kxencrypt::CipherAESCCM>("CipherAESCCM", 13);
}

TEST(AesCcmLimits, MessageLengthAndIvLengths)
{
  const kxencrypt::CipherAESCCM cipher(kxencrypttest::MakeAesKey(Key128));
  const kxencrypt::RandomSource random;
  const kxhelper::ByteArrayTuple largest = kxhelper::MakeZeroedByteArrayTuple(65535);
  EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(largest, random), random), largest);
  try
  {
    cipher.Encrypt(kxhelper::MakeZeroedByteArrayTuple(65536), random);
    ADD_FAILURE();
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(std::string(error.what()).rfind("CipherAESCCM: Error Encrypting plaintext, error: \"", 0), 0u);
    EXPECT_EQ(error.GetErrorNumber(), 6);
  }

  // CCM takes 7 to 13 IV bytes; others are refused by the mode, not as a failed tag.
  const kxencrypt::CipherAESCCM shortNonce(kxencrypttest::MakeAesKey(Key128));
  for (uint32_t ivLength : {6u, 14u})
  {
    SCOPED_TRACE(ivLength);
    kxhelper::ByteArrayTuple message = kxhelper::MakeZeroedByteArrayTuple(4 + ivLength + 20);
    message.get<1>()[0] = static_cast<unsigned char>(ivLength);
    try
    {
      cipher.Decrypt(message, random);
      ADD_FAILURE();
    }
    catch (const kxencrypt::CryptoException& error)
    {
      EXPECT_EQ(std::string(error.what()).rfind("CipherAESCCM: Error Decrypting ciphertext, error: \"", 0), 0u)
          << error.what();
      EXPECT_EQ(error.GetErrorNumber(), 6);
    }
  }
}

} // namespace AesCcmTests
