#include "Core/Encryption/Cipher/CipherRSA.h"
#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "TestSupport/TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace RsaCipherTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromText;
using kxencrypttest::Slice;

class RsaCipherTest : public ::testing::Test
{
protected:
  kxencrypt::RandomSource random;
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> key = kxencrypttest::LoadRsaKey("rsa2048-e17");
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> publicKey =
      kxencrypttest::LoadRsaKey("rsa2048-e17", kxencrypttest::RsaForm::Public);
};

kxhelper::ByteArrayTuple Pattern(uint64_t length)
{
  kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(length);
  for (uint64_t i = 0; i < length; ++i)
    bytes.get<1>()[i] = static_cast<unsigned char>(i * 7 + 1);
  return bytes;
}

TEST_F(RsaCipherTest, BlocksOf214BytesBecome256)
{
  const kxencrypt::CipherRSA encryptor(publicKey);
  const kxencrypt::CipherRSA decryptor(key);
  for (auto [n, expected] : {std::pair<uint64_t, uint64_t>{1, 256}, {214, 256}, {215, 512}, {428, 512}, {429, 768}})
  {
    SCOPED_TRACE(n);
    const kxhelper::ByteArrayTuple plaintext = Pattern(n);
    const kxhelper::ByteArrayTuple ciphertext = encryptor.Encrypt(plaintext, random);
    EXPECT_EQ(ciphertext.get<0>(), expected);
    EXPECT_EQ(decryptor.Decrypt(ciphertext, random), plaintext);
  }
}

TEST_F(RsaCipherTest, RandomisedAndEmpty)
{
  const kxencrypt::CipherRSA cipher(key);
  const kxhelper::ByteArrayTuple plaintext = FromText("session key");
  const kxhelper::ByteArrayTuple a = cipher.Encrypt(plaintext, random);
  const kxhelper::ByteArrayTuple b = cipher.Encrypt(plaintext, random);
  EXPECT_NE(a, b);
  EXPECT_EQ(cipher.Decrypt(a, random), plaintext);
  EXPECT_EQ(cipher.Decrypt(b, random), plaintext);

  const kxencrypttest::FakeRandomSource counting;
  EXPECT_EQ(cipher.Encrypt(kxhelper::ByteArrayTuple(), counting).get<0>(), 0u);
  EXPECT_EQ(counting.GetGeneratorCount(), 0);
  EXPECT_EQ(cipher.Decrypt(kxhelper::ByteArrayTuple(), random).get<0>(), 0u);
  // The key check comes before the length check.
  const kxencrypt::CipherRSA publicOnly(publicKey);
  ExpectCryptoError([&] { publicOnly.Decrypt(kxhelper::ByteArrayTuple(), random); },
                    "StoredDataCipherRSA: key is not decryption key!", 3);
}

TEST_F(RsaCipherTest, RefusesDamagedShortAndForeignCiphertexts)
{
  const kxencrypt::CipherRSA cipher(key);
  const kxhelper::ByteArrayTuple ciphertext = cipher.Encrypt(Pattern(300), random);
  const std::string invalid =
      "StoredDataCipherRSA: Invalid Ciphertext, error: \"PK_DefaultDecryptionFilter: invalid ciphertext\"";

  kxhelper::ByteArrayTuple flipped = kxhelper::CopyByteArrayTuple(ciphertext);
  flipped.get<1>()[300] ^= 0x04;
  ExpectCryptoError([&] { cipher.Decrypt(flipped, random); }, invalid, 2);
  ExpectCryptoError([&] { cipher.Decrypt(Slice(ciphertext, 0, 500), random); }, invalid, 2);
  ExpectCryptoError([&] { cipher.Decrypt(Slice(ciphertext, 0, 100), random); }, invalid, 2);

  const kxencrypt::CipherRSA other(kxencrypttest::LoadRsaKey("rsa2048-e65537"));
  ExpectCryptoError([&] { other.Decrypt(ciphertext, random); }, invalid, 2);
}

TEST_F(RsaCipherTest, MasterKindKeysEncryptOnly)
{
  const boost::shared_ptr<kxencrypttest::MasterKindKey> master = boost::make_shared<kxencrypttest::MasterKindKey>(*key);
  const kxencrypt::CipherRSA wrapper(master);
  const kxhelper::ByteArrayTuple wrapped = wrapper.Encrypt(FromText("account key"), random);
  EXPECT_EQ(kxencrypt::CipherRSA(key).Decrypt(wrapped, random), FromText("account key"));
  ExpectCryptoError([&] { wrapper.Decrypt(wrapped, random); }, "StoredDataCipherRSA: key is not decryption key!", 3);
}

TEST_F(RsaCipherTest, RefusesOtherKeyTypes)
{
  const kxencrypttest::FakeRandomSource source;
  const boost::shared_ptr<kxencrypt::ICryptoKey> others[] = {
      boost::make_shared<kxencrypt::CryptoKeyAES>(false, source),
      boost::make_shared<kxencrypt::CryptoKeyPassword>(L"pw"),
      boost::make_shared<kxencrypt::CryptoKeyMAC>(kxencrypttest::WrapperFromHex("00")),
  };
  for (const auto& other : others)
    ExpectCryptoError([&] { kxencrypt::CipherRSA cipher(other); }, "StoredDataCipherRSA: Non RSA key in RSA crypto", 6);
}

// RSAES-OAEP with SHA-1 both ways with openssl pkeyutl, on the keys openssl made.
TEST_F(RsaCipherTest, InteroperatesWithOpenssl)
{
  const std::string folder = kxencrypttest::ScratchFolder("RsaCipherOpenssl");
  const std::string keys = zeliotest::TestDataPath("Keys/rsa2048-e65537");
  const std::string oaep = " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -pkeyopt rsa_mgf1_md:sha1";
  const kxencrypt::CipherRSA cipher(kxencrypttest::LoadRsaKey("rsa2048-e65537"));
  const kxhelper::ByteArrayTuple plaintext = Pattern(214);

  kxencrypttest::WriteFile(folder + "/ours.bin", cipher.Encrypt(plaintext, random));
  ASSERT_EQ(kxencrypttest::Run("openssl pkeyutl -decrypt -inkey '" + keys + ".pem'" + oaep + " -in '" + folder +
                               "/ours.bin' -out '" + folder + "/ours.txt'"),
            0);
  EXPECT_EQ(kxencrypttest::ReadFile(folder + "/ours.txt"), plaintext);

  kxencrypttest::WriteFile(folder + "/plain.bin", plaintext);
  ASSERT_EQ(kxencrypttest::Run("openssl pkeyutl -encrypt -pubin -inkey '" + keys + ".pub.pem'" + oaep + " -in '" +
                               folder + "/plain.bin' -out '" + folder + "/theirs.bin'"),
            0);
  EXPECT_EQ(cipher.Decrypt(kxencrypttest::ReadFile(folder + "/theirs.bin"), random), plaintext);
}

} // namespace RsaCipherTests
