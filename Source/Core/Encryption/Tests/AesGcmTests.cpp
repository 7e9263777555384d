#include "Core/Encryption/Cipher/CipherAESGCM.h"
#include "Core/Encryption/Tests/AuthenticatedCipherTestSupport.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <gtest/gtest.h>

namespace AesGcmTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::ToHex;
using kxencrypttest::WrapperFromHex;

const char* const Plaintext60 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
    "49a6b525b16aedf5aa0de657ba637b391aafd255";

struct GcmVector
{
  const char* name;
  const char* key;
  const char* iv;
  const char* plaintext;
  const char* ciphertextAndTag;
};

// The test cases without associated data of "The Galois/Counter Mode of Operation (GCM)".
const GcmVector Vectors[] = {
    {"1", "00000000000000000000000000000000", "000000000000000000000000", "", "58e2fccefa7e3061367f1d57a4e7455a"},
    {"2", "00000000000000000000000000000000", "000000000000000000000000", "00000000000000000000000000000000",
     "0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf"},
    {"3", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", Plaintext60,
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac973"
     "d"
     "58e091473f59854d5c2af327cd64a62cf35abd2ba6fab4"},
    {"13", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"14", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", Plaintext60,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0ab"
     "c"
     "c9f662898015adb094dac5d93471bdec1a502270e3cc6c"},
};

TEST(AesGcmKnownAnswers, GcmPaperVectors)
{
  for (const GcmVector& vector : Vectors)
  {
    SCOPED_TRACE(vector.name);
    const kxencrypt::CipherAESGCM cipher(kxencrypttest::MakeAesKey(vector.key));
    const kxencrypt::SimpleCipher& simple = cipher;
    EXPECT_EQ(ToHex(simple.EncryptAuthenticated(WrapperFromHex(vector.plaintext), WrapperFromHex(vector.iv))),
              vector.ciphertextAndTag);
    EXPECT_EQ(ToHex(simple.DecryptAuthenticated(WrapperFromHex(vector.ciphertextAndTag), WrapperFromHex(vector.iv))),
              vector.plaintext);

    // The self-describing form around the same bytes.
    const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(vector.iv));
    const kxhelper::ByteArrayTuple message = cipher.Encrypt(FromHex(vector.plaintext), iv);
    EXPECT_EQ(ToHex(message), std::string("0c000000") + vector.iv + vector.ciphertextAndTag);
    EXPECT_EQ(ToHex(cipher.Decrypt(message, iv)), vector.plaintext);
  }
}

TEST(AesGcmKnownAnswers, TakesTheIvLengthFromTheData)
{
  // Written by OpenSSL (through python3-cryptography) with a 16-byte IV.
  const kxencrypt::CipherAESGCM cipher(kxencrypttest::MakeAesKey("000102030405060708090a0b0c0d0e0f"));
  const kxhelper::ByteArrayTuple message = FromHex("10000000"
                                                   "101112131415161718191a1b1c1d1e1f"
                                                   "b6f78fc218d74aa8b461b7e7814659f60b59ef70ad46cfc3c3d67ade1d0edb20");
  EXPECT_EQ(cipher.Decrypt(message, kxencrypt::RandomSource()), kxencrypttest::FromText("sixteen byte iv!"));
}

TEST(AesGcmFormat, SharedBehaviour)
{
  kxencrypttest::CheckAuthenticatedFormat<kxencrypt::CipherAESGCM>("CipherAESGCM", 12);
}

TEST(AesGcmSimpleCipher, SameIvSameOutputWrongIvLengthRefused)
{
  const kxencrypt::CipherAESGCM cipher(kxencrypttest::MakeAesKey(Vectors[2].key));
  const kxhelper::CByteArrayWrapper plaintext = WrapperFromHex(Plaintext60);
  const kxhelper::CByteArrayWrapper iv = WrapperFromHex(Vectors[2].iv);
  EXPECT_EQ(cipher.EncryptAuthenticated(plaintext, iv), cipher.EncryptAuthenticated(plaintext, iv));
  try
  {
    cipher.EncryptAuthenticated(plaintext, WrapperFromHex("00112233"));
    ADD_FAILURE();
  }
  catch (const kxencrypt::CryptoException& error)
  {
    EXPECT_EQ(std::string(error.what()).rfind("CipherAESGCM: Error Encrypting plaintext, error: \"", 0), 0u);
    EXPECT_EQ(error.GetErrorNumber(), 6);
  }
}

} // namespace AesGcmTests
