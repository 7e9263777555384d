#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyPassword.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/files.h>
#include <cryptopp/rsa.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CryptoKeyTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::PackedRsaKey;
using kxencrypttest::RsaForm;
using kxencrypttest::ToHex;

constexpr int InvalidCipherText = 2;
constexpr int InvalidKey = 3;

kxhelper::ByteArrayTuple PackedAes(uint16_t bodyLength, uint16_t flags = 2, uint16_t type = 2)
{
  std::string hex = "0800";
  char field[5];
  for (uint16_t value : {bodyLength, flags, type})
  {
    std::snprintf(field, sizeof(field), "%02x%02x", value & 0xFF, value >> 8);
    hex += field;
  }
  for (uint16_t i = 0; i < bodyLength; ++i)
  {
    std::snprintf(field, sizeof(field), "%02x", i & 0xFF);
    hex += field;
  }
  return FromHex(hex);
}

TEST(CryptoKeyAES, GeneratesThirtyTwoBytesFromTheSource)
{
  const kxencrypttest::FakeRandomSource source({0x5A, 0xA5});
  const kxencrypt::CryptoKeyAES key(true, source);
  EXPECT_EQ(key.GetKeyType(), kxencrypt::KeyTypeAES);
  EXPECT_TRUE(key.IsSecret());
  EXPECT_TRUE(key.IsWrappingKey());
  std::string expected;
  for (int i = 0; i < 16; ++i)
    expected += "5aa5";
  EXPECT_EQ(ToHex(key.GetKey()), expected);
  EXPECT_EQ(source.GetBytesDrawn(), 32u);
  EXPECT_EQ(key.ExportPublicKey().get<0>(), 0u);
  EXPECT_FALSE(key.ExportPublicKey().get<1>());
}

TEST(CryptoKeyAES, ImportAcceptsExactlyTheAesLengths)
{
  for (uint16_t length : {0, 1, 15, 16, 17, 20, 23, 24, 25, 31, 32, 33, 64})
  {
    SCOPED_TRACE(length);
    const kxhelper::ByteArrayTuple packed = PackedAes(length);
    if (length == 16 || length == 24 || length == 32)
    {
      const kxencrypt::CryptoKeyAES key(packed);
      EXPECT_EQ(key.GetKey().GetLength(), length);
      EXPECT_EQ(key.ExportKey(), packed);
    }
    else
    {
      ExpectCryptoError([&] { kxencrypt::CryptoKeyAES key(packed); },
                        "CryptoKeyAES: Invalid Keylength for AES Key: " + std::to_string(length), InvalidKey);
    }
  }
}

TEST(CryptoKeyAES, FromRandomDataTakesTheFirstThirtyTwoBytesShared)
{
  ExpectCryptoError([] { kxencrypt::CryptoKeyAES key(false, kxhelper::MakeZeroedByteArrayTuple(31)); },
                    "CryptoKeyAES: randomData too short for AES Key: 31 (needs at least 32)", InvalidKey);
  ExpectCryptoError([] { kxencrypt::CryptoKeyAES key(false, kxhelper::ByteArrayTuple()); },
                    "CryptoKeyAES: randomData too short for AES Key: 0 (needs at least 32)", InvalidKey);
  kxhelper::ByteArrayTuple data = kxhelper::MakeByteArrayTuple(40);
  for (int i = 0; i < 40; ++i)
    data.get<1>()[i] = static_cast<unsigned char>(i);
  const kxencrypt::CryptoKeyAES key(false, data);
  EXPECT_EQ(key.GetKey().GetLength(), 32u);
  EXPECT_EQ(key.GetKey().GetData(), data.get<1>().get());
  EXPECT_FALSE(key.IsWrappingKey());
}

TEST(CryptoKeyMAC, RawAndPackedKeys)
{
  const kxhelper::CByteArrayWrapper raw = kxencrypttest::WrapperFromHex("0102030405");
  const kxencrypt::CryptoKeyMAC key(raw);
  EXPECT_EQ(key.GetKeyType(), kxencrypt::KeyTypeMAC);
  EXPECT_EQ(key.GetKeyLength(), 5u);
  EXPECT_NE(key.GetKey().GetData(), raw.GetData());
  EXPECT_TRUE(key.IsSecret());
  EXPECT_FALSE(key.IsWrappingKey());
  EXPECT_EQ(ToHex(key.ExportKey()), "08000500020007000102030405");

  // An imported key takes both flags from its header.
  const kxencrypt::CryptoKeyMAC imported(FromHex("0800030001000700abbccd"));
  EXPECT_FALSE(imported.IsSecret());
  EXPECT_TRUE(imported.IsWrappingKey());
  EXPECT_EQ(ToHex(imported.GetKey()), "abbccd");

  ExpectCryptoError([] { kxencrypt::CryptoKeyMAC key(PackedAes(16)); }, "StoredDataKey::GetKeyType: invalid keytype",
                    InvalidKey);
}

// The password digest and the PBKDF2 values come from Python's hashlib.
TEST(CryptoKeyPassword, DigestAndDerivationMatchPythonHashlib)
{
  const kxencrypt::CryptoKeyPassword key(L"p\u00e4ssw\u00f6rd");
  EXPECT_EQ(key.GetKeyType(), kxencrypt::KeyTypePassword);
  EXPECT_TRUE(key.IsWrappingKey());
  EXPECT_EQ(ToHex(key.GetKey()),
            "72c7fe1bd33b785746a9c94f9b80d2591cd38f3c13c8aa43f7537f32a2a8c5f9b5d1cee16b69f0212e0e39a94d83f57b"
            "cf3a26bae776007cebb01f0d6311273e");
  const kxhelper::ByteArrayTuple salt = kxencrypttest::FromText("saltsaltsaltsalt");
  EXPECT_EQ(ToHex(key.DeriveKey(salt, 32, 1)), "e5962977645723cad8ed7b692d4a5eaf1e5c4e38024d458d23ba874743479e36");
  EXPECT_EQ(ToHex(key.DeriveKey(salt, 16, 2048)), "d87e57b7e1f7f44e1bb9d2d1c142847e");
  ExpectCryptoError([&] { key.DeriveKey(salt, 0, 1); }, "StoredDataKeyPassword:: invalid requested keylength",
                    InvalidCipherText);
  ExpectCryptoError([&] { key.DeriveKey(salt, 0x100000000ull, 1); },
                    "StoredDataKeyPassword:: invalid requested keylength", InvalidCipherText);
}

TEST(CryptoKeyPassword, HasNoPackedForm)
{
  const kxencrypt::CryptoKeyPassword key(L"secret");
  // Mended: an empty "secret form" would be wrapped and stored as if it were a key.
  ExpectCryptoError([&] { key.ExportKey(); }, "CryptoKeyPassword::ExportKey: a password key has no packed form",
                    InvalidKey);
  EXPECT_EQ(key.ExportPublicKey().get<0>(), 0u);
}

class CryptoKeyRSATest : public ::testing::Test
{
protected:
  kxencrypt::RandomSource source;
};

TEST_F(CryptoKeyRSATest, ImportsOpensslKeysAndExportsThemByteForByte)
{
  for (const std::string name : {"rsa2048-e17", "rsa2048-e65537"})
  {
    SCOPED_TRACE(name);
    const kxhelper::ByteArrayTuple full = PackedRsaKey(name);
    const kxhelper::ByteArrayTuple pub = PackedRsaKey(name, RsaForm::Public);
    const kxencrypt::CryptoKeyRSA key(full, source);
    EXPECT_TRUE(key.IsSecret());
    EXPECT_FALSE(key.IsWrappingKey());
    ASSERT_TRUE(key.GetPrivateKey());
    EXPECT_EQ(key.GetPublicKey()->GetModulus().BitCount(), 2048u);
    EXPECT_EQ(key.ExportKey(), full);
    EXPECT_EQ(key.ExportPublicKey(), pub);

    const kxencrypt::CryptoKeyRSA publicKey(pub, source);
    EXPECT_FALSE(publicKey.IsSecret());
    EXPECT_FALSE(publicKey.GetPrivateKey());
    EXPECT_EQ(publicKey.ExportPublicKey(), pub);
    // Mended: the full export of a public-only key is an error, not an empty success.
    ExpectCryptoError([&] { publicKey.ExportKey(); }, "CryptoKeyRSA::ExportKey: key has no private part", InvalidKey);

    // The forms with the wrapping flag keep it both ways.
    const kxhelper::ByteArrayTuple wrappingFull = PackedRsaKey(name, RsaForm::WrappingFull);
    const kxencrypt::CryptoKeyRSA wrapping(wrappingFull, source);
    EXPECT_TRUE(wrapping.IsWrappingKey());
    EXPECT_EQ(wrapping.ExportKey(), wrappingFull);
    EXPECT_EQ(wrapping.ExportPublicKey(), PackedRsaKey(name, RsaForm::WrappingPublic));
  }
}

TEST_F(CryptoKeyRSATest, RefusesNumbersThatAreNoKey)
{
  const kxhelper::ByteArrayTuple full = PackedRsaKey("rsa2048-e17");
  const kxhelper::ByteArrayTuple pub = PackedRsaKey("rsa2048-e17", RsaForm::Public);
  // Layout: 8 header, 8 RSA header, n (256) at 16, e (1) at 272, d (256) at 273.
  kxhelper::ByteArrayTuple evenExponent = kxhelper::CopyByteArrayTuple(pub);
  evenExponent.get<1>()[272] = 16;
  ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA key(evenExponent, source); }, "StoredDataKeyRSA: invalid public key",
                    InvalidKey);

  kxhelper::ByteArrayTuple wrongD = kxhelper::CopyByteArrayTuple(full);
  wrongD.get<1>()[400] ^= 0x10;
  try
  {
    kxencrypt::CryptoKeyRSA key(wrongD, source);
    ADD_FAILURE() << "a changed private exponent was accepted";
  }
  catch (const kxencrypt::CryptoException& error)
  {
    const std::string text = error.what();
    EXPECT_TRUE(text.rfind("Could not load PrivateKey, error: \"", 0) == 0 ||
                text == "StoredDataKeyRSA: invalid private key")
        << text;
    EXPECT_EQ(error.GetErrorNumber(), InvalidKey);
  }

  ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA key(kxhelper::ByteArrayTuple(), source); },
                    "StoredDataKeyRSA: empty key import", InvalidKey);
}

// The one test that generates a key pair: the constructor has no other way to be exercised.
// openssl checks the generated key (primes, exponents, CRT values).
TEST_F(CryptoKeyRSATest, GeneratedKeyPassesOpensslsCheckAndRoundTrips)
{
  const kxencrypt::CryptoKeyRSA key(true, source);
  EXPECT_TRUE(key.IsSecret());
  EXPECT_TRUE(key.IsWrappingKey());
  EXPECT_EQ(key.GetPublicKey()->GetModulus().BitCount(), 2048u);
  EXPECT_EQ(key.GetPublicKey()->GetPublicExponent(), CryptoPP::Integer(17));

  const kxhelper::ByteArrayTuple full = key.ExportKey();
  EXPECT_LE(full.get<0>(), 529u);
  const kxencrypt::CryptoKeyRSA imported(full, source);
  EXPECT_TRUE(imported.IsWrappingKey());
  EXPECT_EQ(imported.ExportKey(), full);

  const std::string folder = kxencrypttest::ScratchFolder("CryptoKeyRSAGenerated");
  {
    CryptoPP::FileSink der((folder + "/key.der").c_str());
    key.GetPrivateKey()->DEREncode(der);
  }
  EXPECT_EQ(kxencrypttest::Run("openssl rsa -inform DER -in '" + folder + "/key.der' -check -noout >'" + folder +
                               "/check.txt' 2>&1"),
            0);
}

} // namespace CryptoKeyTests
