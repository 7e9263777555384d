// RSA public keys from outside: every import path (a packed key, a key of another account, a
// certificate's key, a legacy public-key blob) refuses a modulus below 1024 bits with the error it
// gives any bad key, and takes the 1024-bit keys of legacy peers and longer ones.
#include "CertificateTestSupport.h"
#include "StoredDataTestSupport.h"

#include "Core/Encryption/Buddy/BuddyDataEncryption.h"
#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/Encryption/CEncryption.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace OutsideRsaKeyTests
{

using CertificateTestSupport::Bytes;
using zeliotest::CryptoFailureOf;

// An odd number of exactly `bits` bits, big endian. Crypto++ judges a public key by the form of
// its numbers (n odd, e odd, 1 < e < n), so no key pair is needed to reach the size check.
Bytes Modulus(unsigned int bits)
{
  Bytes n((bits + 7) / 8, 0xFF);
  if (bits % 8 != 0)
    n[0] = static_cast<unsigned char>((1u << (bits % 8)) - 1);
  return n;
}

const Bytes g_Exponent{0x01, 0x00, 0x01};

// The packed public form, wrapping: as account keys and certificate keys travel.
Bytes PackedPublicKey(const Bytes& n)
{
  Bytes packed(kxencrypt::StoredKeyHeader::Size + kxencrypt::PackedRSAKey::HeaderSize);
  kxencrypt::StoredKeyHeader header;
  header.bodyLength = static_cast<uint16_t>(kxencrypt::PackedRSAKey::HeaderSize + n.size() + g_Exponent.size());
  header.flags = kxencrypt::StoredKeyHeader::FlagWrapping;
  header.keyType = kxencrypt::KeyTypeRSA;
  header.Write(packed.data());
  kxencrypt::PackedRSAKey rsa;
  rsa.nLen = static_cast<uint16_t>(n.size());
  rsa.eLen = static_cast<uint16_t>(g_Exponent.size());
  rsa.Write(packed.data() + kxencrypt::StoredKeyHeader::Size);
  packed.insert(packed.end(), n.begin(), n.end());
  packed.insert(packed.end(), g_Exponent.begin(), g_Exponent.end());
  return packed;
}

// A PUBLICKEYBLOB: 20-byte header, then the modulus least significant byte first.
Bytes PublicKeyBlob(const Bytes& n)
{
  Bytes blob{6, 2, 0, 0, 0x00, 0xA4, 0, 0, 'R', 'S', 'A', '1'};
  const Bytes bits = CertificateTestSupport::U32(static_cast<uint32_t>(n.size() * 8));
  const Bytes exponent = CertificateTestSupport::U32(65537);
  blob.insert(blob.end(), bits.begin(), bits.end());
  blob.insert(blob.end(), exponent.begin(), exponent.end());
  blob.insert(blob.end(), n.rbegin(), n.rend());
  return blob;
}

TEST(OutsideRsaKeys, EveryImportRefusesModuliBelow1024Bits)
{
  struct Case
  {
    unsigned int bits;
    bool accepted;
  };
  const Case cases[] = {{512, false}, {768, false}, {1023, false}, {1024, true}, {2048, true}};
  const CertificateTestSupport::Params machine =
      CertificateTestSupport::ParamsOf(CertificateTestSupport::ReadData("machine.cert"));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.bits);
    const Bytes n = Modulus(c.bits);
    const Bytes packed = PackedPublicKey(n);
    zeliotest::LogCapture log(300);

    const auto packedFailure = CryptoFailureOf(
        [&] { kxencrypt::CryptoKeyRSA key(CertificateTestSupport::Tuple(packed), kxencrypt::RandomSource()); });
    kxencrypt::BuddyDataEncryption buddy(L"secret");
    const auto accountFailure = CryptoFailureOf([&] { buddy.AddPublicKey(7, CertificateTestSupport::Tuple(packed)); });
    for (const auto& failure : {packedFailure, accountFailure})
    {
      EXPECT_EQ(failure.code, c.accepted ? -1 : 3);
      EXPECT_EQ(failure.message, c.accepted ? "" : "StoredDataKeyRSA: invalid public key");
    }
    EXPECT_EQ(buddy.HasPublicKey(7), c.accepted);

    CertificateTestSupport::Params params = machine;
    params[2] = packed;
    EXPECT_EQ(
        kxencrypt::Certificate(CertificateTestSupport::Tuple(CertificateTestSupport::Serialize(params))).IsValid(),
        c.accepted);
    EXPECT_EQ(log.ContainsSubstring(L"Certificate::Certificate: Invalid public key: "), !c.accepted);

    const Bytes blob = PublicKeyBlob(n);
    kxhelper::CEncryption legacy;
    EXPECT_EQ(legacy.SetPartnerPublicKey(blob.data(), static_cast<uint32_t>(blob.size())), c.accepted);
    EXPECT_EQ(legacy.SetPartnerSignatureKey(blob.data(), static_cast<uint32_t>(blob.size())), c.accepted);
    EXPECT_EQ(log.Contains(L"Key failed sanity check!"), !c.accepted);
  }
}

} // namespace OutsideRsaKeyTests
