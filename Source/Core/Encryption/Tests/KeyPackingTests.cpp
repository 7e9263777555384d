#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/StoredDataKey.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "Core/Helper/ByteArray/LittleEndian.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KeyPackingTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::PackedRsaKey;
using kxencrypttest::RsaForm;
using kxencrypttest::ToHex;

constexpr int InvalidKey = 3;
constexpr int InvalidSize = 8;

uint16_t U16(const kxhelper::ByteArrayTuple& bytes, size_t offset)
{
  return kxhelper::LittleEndian::ReadU16(bytes.get<1>().get() + offset);
}

kxhelper::ByteArrayTuple WithU16(const kxhelper::ByteArrayTuple& bytes, size_t offset, uint16_t value)
{
  kxhelper::ByteArrayTuple copy = kxhelper::CopyByteArrayTuple(bytes);
  kxhelper::LittleEndian::WriteU16(copy.get<1>().get() + offset, value);
  return copy;
}

TEST(KeyPackingHeader, AesExportLayoutAndFlags)
{
  const kxencrypttest::FakeRandomSource source({0x11});
  const kxencrypt::CryptoKeyAES wrappingKey(true, source);
  EXPECT_EQ(ToHex(wrappingKey.ExportKey()), "0800200003000200" + std::string(64, '1'));
  const kxencrypt::CryptoKeyAES dataKey(false, source);
  EXPECT_EQ(ToHex(dataKey.ExportKey()).substr(0, 16), "0800200002000200");
  // A flag word with other bits set reads as its two low bits.
  const kxencrypt::CryptoKeyAES imported(FromHex("08001000fcff0200" + std::string(32, 'a')));
  EXPECT_FALSE(imported.IsSecret());
  EXPECT_FALSE(imported.IsWrappingKey());
  EXPECT_EQ(ToHex(imported.ExportKey()).substr(0, 16), "0800100000000200");
}

TEST(KeyPackingHeader, TruncatedMismatchedAndForeignHeaders)
{
  struct Case
  {
    const char* name;
    std::string hex;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "StoredDataKey::GetKeyType: invalid key (no header)"},
      {"seven bytes", "08001000020002", "StoredDataKey::GetKeyType: invalid key (no header)"},
      {"eight bytes announcing one more", "0800010002000200",
       "StoredDataKey::GetKeyType: invalid key (header missmatch)"},
      {"body longer than announced", "0800100002000200" + std::string(34, '0'),
       "StoredDataKey::GetKeyType: invalid key (header missmatch)"},
      {"MAC key given to AES", "0800100002000700" + std::string(32, '0'), "StoredDataKey::GetKeyType: invalid keytype"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ExpectCryptoError([&] { kxencrypt::CryptoKeyAES key(FromHex(c.hex)); }, c.message, InvalidKey);
  }
  ExpectCryptoError([] { kxencrypt::StoredDataKey::GetKeyType(FromHex("08001000020002")); },
                    "StoredDataKey::GetKeyType: invalid key (no header)", InvalidKey);
  EXPECT_EQ(kxencrypt::StoredDataKey::GetKeyType(FromHex("0800ffff02000700")), 7);
}

TEST(KeyPackingHeader, BodyStartsWhereTheHeaderSaysItDoes)
{
  // A 12-byte header: four bytes the reader skips.
  const kxencrypt::CryptoKeyAES key(FromHex("0c00100002000200deadbeef" + std::string(32, 'b')));
  EXPECT_EQ(ToHex(key.GetKey()), std::string(32, 'b'));
  // Written back with the standard 8-byte header.
  EXPECT_EQ(ToHex(key.ExportKey()), "0800100002000200" + std::string(32, 'b'));
}

TEST(KeyPackingHeader, BodiesOverSixteenBitsAreRefused)
{
  const kxencrypt::CryptoKeyMAC fits(kxhelper::CByteArrayWrapper(kxhelper::MakeZeroedByteArrayTuple(0xFFFF), false));
  EXPECT_EQ(U16(fits.ExportKey(), 2), 0xFFFF);
  const kxencrypt::CryptoKeyMAC tooLarge(
      kxhelper::CByteArrayWrapper(kxhelper::MakeZeroedByteArrayTuple(0x10000), false));
  ExpectCryptoError([&] { tooLarge.ExportKey(); }, "Key too large", InvalidSize);
}

class KeyPackingRSA : public ::testing::Test
{
protected:
  kxencrypt::RandomSource source;
  const kxhelper::ByteArrayTuple full = PackedRsaKey("rsa2048-e17");
  const kxhelper::ByteArrayTuple pub = PackedRsaKey("rsa2048-e17", RsaForm::Public);
};

TEST_F(KeyPackingRSA, PublicAndFullLayouts)
{
  const kxencrypt::CryptoKeyRSA key(full, source);
  const kxhelper::ByteArrayTuple exportedPublic = key.ExportPublicKey();
  ASSERT_EQ(exportedPublic.get<0>(), 273u);
  EXPECT_EQ(ToHex(kxencrypttest::Slice(exportedPublic, 0, 16)), "0800090100000100"
                                                                "0800000101000000");
  const kxhelper::ByteArrayTuple exportedFull = key.ExportKey();
  ASSERT_EQ(exportedFull.get<0>(), 529u);
  EXPECT_EQ(ToHex(kxencrypttest::Slice(exportedFull, 0, 16)), "0800090202000100"
                                                              "0800000101000001");
}

TEST_F(KeyPackingRSA, UnpackErrors)
{
  struct Case
  {
    const char* name;
    kxhelper::ByteArrayTuple packed;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"secret bit without d", WithU16(pub, 4, 2), "UnpackKey: invalid header"},
      {"d without the secret bit", WithU16(full, 4, 0), "UnpackKey: invalid header"},
      {"body under eight bytes", FromHex("080004000000010008000000"), "UnpackKey: not enought data"},
      {"lengths that miss the body", WithU16(pub, 10, 255), "UnpackKey: wrong length"},
      {"an exponent length past the end", WithU16(pub, 12, 2), "UnpackKey: wrong length"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA key(c.packed, source); }, c.message, InvalidKey);
  }
}

TEST_F(KeyPackingRSA, PublicExportReimportsIdentically)
{
  const kxencrypt::CryptoKeyRSA publicKey(pub, source);
  const kxencrypt::CryptoKeyRSA again(publicKey.ExportPublicKey(), source);
  EXPECT_EQ(again.ExportPublicKey(), pub);
  EXPECT_EQ(U16(pub, 4) & 2, 0);
  EXPECT_EQ(U16(pub, 14), 0); // dLen
}

// Found by the fuzzer: Crypto++ searches for the primes of (n, e, d) without end when the numbers
// are no key (n = 3745, e = 17, d = 2753 then), so an import hung; now the search is bounded. A
// modulus that short is refused before the search today, so n here is a prime of 1024 bits
// (the Oakley group 2 prime of RFC 2409), e = 17, d = 3.
TEST_F(KeyPackingRSA, NumbersWithoutPrimesFailInsteadOfHanging)
{
  const std::string oakley2 =
      "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
      "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
      "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";
  ExpectCryptoError(
      [&] {
        kxencrypt::CryptoKeyRSA key(FromHex("08008a0002000100"
                                            "0800800001000100" +
                                            oakley2 +
                                            "11"
                                            "03"),
                                    source);
      },
      "Could not load PrivateKey, error: \"InvertibleRSAFunction: input is not a valid RSA private key\"", InvalidKey);
}

// The import of a received certificate's key: n and e are checked as on any import, a private
// part is skipped unread and only its secret flag kept.
TEST_F(KeyPackingRSA, PublicPartImportChecksNAndEAndSkipsThePrivatePart)
{
  const auto fromFull = kxencrypt::CryptoKeyRSA::ImportPublicPart(full, source);
  EXPECT_TRUE(fromFull->IsSecret());
  EXPECT_FALSE(fromFull->GetPrivateKey());
  EXPECT_EQ(fromFull->ExportPublicKey(), pub);
  ExpectCryptoError([&] { fromFull->ExportKey(); }, "CryptoKeyRSA::ExportKey: key has no private part", InvalidKey);
  const auto fromPublic = kxencrypt::CryptoKeyRSA::ImportPublicPart(pub, source);
  EXPECT_FALSE(fromPublic->IsSecret());
  EXPECT_EQ(fromPublic->ExportPublicKey(), pub);

  // A private exponent that belongs to no key is not even looked at (the full import spends up to
  // a hundred exponentiations before it refuses one).
  kxhelper::ByteArrayTuple wrongD = kxhelper::CopyByteArrayTuple(full);
  wrongD.get<1>()[400] ^= 0x10;
  EXPECT_TRUE(kxencrypt::CryptoKeyRSA::ImportPublicPart(wrongD, source)->IsSecret());

  // Layout: 8 header (flags at 4, type at 6), 8 RSA header, n (256) at 16, e (1) at 272.
  const auto changed = [](const kxhelper::ByteArrayTuple& packed, size_t offset, unsigned char value) {
    kxhelper::ByteArrayTuple copy = kxhelper::CopyByteArrayTuple(packed);
    copy.get<1>()[offset] = value;
    return copy;
  };
  const struct
  {
    const char* name;
    kxhelper::ByteArrayTuple packed;
    const char* error;
  } refused[] = {
      {"empty", kxhelper::ByteArrayTuple(), "StoredDataKeyRSA: empty key import"},
      {"even modulus", changed(pub, 271, static_cast<unsigned char>(pub.get<1>()[271] & ~1)),
       "StoredDataKeyRSA: invalid public key"},
      {"even exponent in the full form", changed(full, 272, 16), "StoredDataKeyRSA: invalid public key"},
      {"secret flag without private part", changed(pub, 4, 2), "UnpackKey: invalid header"},
      {"AES key type", changed(pub, 6, 2), "StoredDataKey::GetKeyType: invalid keytype"},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.name);
    ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA::ImportPublicPart(c.packed, source); }, c.error, InvalidKey);
  }
}

// OpenSSL's limits on outside keys: at most 16384 bits, and a public exponent of at most 64 bits
// above 3072 bits (each use costs an exponentiation with these numbers).
TEST_F(KeyPackingRSA, OversizedNumbersAreRefused)
{
  const auto publicBlob = [](size_t nBytes, size_t eBytes) {
    std::vector<unsigned char> body(8 + nBytes + eBytes, 0xFF);
    kxhelper::LittleEndian::WriteU16(body.data(), 8);
    kxhelper::LittleEndian::WriteU16(body.data() + 2, static_cast<uint16_t>(nBytes));
    kxhelper::LittleEndian::WriteU16(body.data() + 4, static_cast<uint16_t>(eBytes));
    kxhelper::LittleEndian::WriteU16(body.data() + 6, 0);
    std::vector<unsigned char> packed(8);
    kxhelper::LittleEndian::WriteU16(packed.data(), 8);
    kxhelper::LittleEndian::WriteU16(packed.data() + 2, static_cast<uint16_t>(body.size()));
    kxhelper::LittleEndian::WriteU16(packed.data() + 4, 0);
    kxhelper::LittleEndian::WriteU16(packed.data() + 6, 1);
    packed.insert(packed.end(), body.begin(), body.end());
    return kxhelper::MakeByteArrayTuple(packed);
  };
  ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA key(publicBlob(2049, 3), source); }, "UnpackKey: key too large",
                    InvalidKey);
  ExpectCryptoError([&] { kxencrypt::CryptoKeyRSA key(publicBlob(512, 9), source); }, "UnpackKey: key too large",
                    InvalidKey);
  // Within the limits these numbers pass to the validation (all 0xFF: n odd, e odd, e < n).
  const kxencrypt::CryptoKeyRSA large(publicBlob(2048, 8), source);
  EXPECT_FALSE(large.IsSecret());
}

} // namespace KeyPackingTests
