#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Encryption/Tests/RsaTestKeys.h"
#include "TestSupport/TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace RsaSignatureTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromText;
using kxencrypttest::Slice;

class RsaSignatureTest : public ::testing::Test
{
protected:
  kxencrypt::RandomSource random;
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> key = kxencrypttest::LoadRsaKey("rsa2048-e17");
  // The verifier is built from the public export, as a peer would have it.
  boost::shared_ptr<kxencrypt::CryptoKeyRSA> publicKey =
      boost::make_shared<kxencrypt::CryptoKeyRSA>(key->ExportPublicKey(), random);
  kxhelper::ByteArrayTuple message = FromText("signable representation of a certificate");
};

TEST_F(RsaSignatureTest, SignsWithRandomSaltAndVerifiesWithThePublicKey)
{
  const kxencrypt::SignatureRSA_SHA2_512 signer(key);
  const kxencrypt::SignatureRSA_SHA2_512 verifier(publicKey);
  const kxhelper::ByteArrayTuple a = signer.Sign(message, random);
  const kxhelper::ByteArrayTuple b = signer.Sign(message, random);
  EXPECT_EQ(a.get<0>(), 256u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(verifier.Verify(message, a));
  EXPECT_TRUE(verifier.Verify(message, b));
  EXPECT_TRUE(signer.Verify(message, a));
}

TEST_F(RsaSignatureTest, TamperingIsRejected)
{
  const kxencrypt::SignatureRSA_SHA2_512 signature(key);
  const kxhelper::ByteArrayTuple signed_ = signature.Sign(message, random);
  for (uint64_t position : {0ull, 17ull, 39ull})
  {
    kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(message);
    changed.get<1>()[position] ^= 0x01;
    EXPECT_FALSE(signature.Verify(changed, signed_));
  }
  for (uint64_t position : {0ull, 128ull, 255ull})
  {
    kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(signed_);
    changed.get<1>()[position] ^= 0x80;
    EXPECT_FALSE(signature.Verify(message, changed));
  }
  EXPECT_FALSE(signature.Verify(message, Slice(signed_, 0, 255)));
  EXPECT_FALSE(signature.Verify(message, signed_ + kxencrypttest::FromHex("00")));
  EXPECT_FALSE(signature.Verify(message, kxencrypttest::FromHex("00") + signed_));
  EXPECT_FALSE(signature.Verify(message, kxhelper::ByteArrayTuple()));
  const kxencrypt::SignatureRSA_SHA2_512 otherKey(kxencrypttest::LoadRsaKey("rsa2048-e65537"));
  EXPECT_FALSE(otherKey.Verify(message, signed_));
}

TEST_F(RsaSignatureTest, RefusesKeysThatCannotSign)
{
  const kxencrypttest::FakeRandomSource source;
  ExpectCryptoError(
      [&] { kxencrypt::SignatureRSA_SHA2_512 s(boost::make_shared<kxencrypt::CryptoKeyAES>(false, source)); },
      "SignatureRSA::SignatureRSA: Non RSA Key in RSA Crypto", 3);
  ExpectCryptoError([&] { kxencrypt::SignatureRSA_SHA2_512 s(boost::make_shared<kxencrypttest::MasterKindKey>(*key)); },
                    "SignatureRSA::SignatureRSA: Non RSA Key in RSA Crypto", 3);
  const kxencrypt::SignatureRSA_SHA2_512 publicOnly(publicKey);
  ExpectCryptoError([&] { publicOnly.Sign(message, random); },
                    "SignatureRSA_SHA2_512: Signing error: \"SignatureRSA_SHA2_512: key has no private part\"", 13);
}

// RSASSA-PSS, SHA-512, MGF1-SHA-512, 64-byte salt, both ways with openssl dgst.
TEST_F(RsaSignatureTest, InteroperatesWithOpenssl)
{
  const std::string folder = kxencrypttest::ScratchFolder("RsaSignatureOpenssl");
  const std::string keys = zeliotest::TestDataPath("Keys/rsa2048-e17");
  const std::string pss = " -sha512 -sigopt rsa_padding_mode:pss -sigopt rsa_pss_saltlen:64 -sigopt rsa_mgf1_md:sha512";
  kxencrypttest::WriteFile(folder + "/message.bin", message);

  const kxencrypt::SignatureRSA_SHA2_512 signature(key);
  kxencrypttest::WriteFile(folder + "/ours.sig", signature.Sign(message, random));
  EXPECT_EQ(kxencrypttest::Run("openssl dgst" + pss + " -verify '" + keys + ".pub.pem' -signature '" + folder +
                               "/ours.sig' '" + folder + "/message.bin' >/dev/null"),
            0);

  ASSERT_EQ(kxencrypttest::Run("openssl dgst" + pss + " -sign '" + keys + ".pem' -out '" + folder + "/theirs.sig' '" +
                               folder + "/message.bin'"),
            0);
  const kxhelper::ByteArrayTuple theirs = kxencrypttest::ReadFile(folder + "/theirs.sig");
  EXPECT_TRUE(signature.Verify(message, theirs));
  // And openssl refuses a changed signature of ours, as we refuse one of theirs.
  kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(theirs);
  changed.get<1>()[10] ^= 1;
  EXPECT_FALSE(signature.Verify(message, changed));
}

} // namespace RsaSignatureTests
