#include "Core/Encryption/Cipher/CipherAESEAX.h"
#include "Core/Encryption/Tests/AuthenticatedCipherTestSupport.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <gtest/gtest.h>

namespace AesEaxTests
{

using kxencrypttest::FromHex;
using kxencrypttest::ToHex;

// The EAX paper's test vectors, all of which carry a header: run through the very mode objects
// the cipher makes.
TEST(AesEaxKnownAnswers, PaperVectors)
{
  struct Case
  {
    const char* message;
    const char* key;
    const char* nonce;
    const char* header;
    const char* cipher;
  };
  const Case cases[] = {
      {"", "233952DEE4D5ED5F9B9C6D6FF80FF478", "62EC67F9C3A4A407FCB2A8C49031A8B3", "6BFB914FD07EAE6B",
       "e037830e8389f27b025a2d6527e79d01"},
      {"F7FB", "91945D3F4DCBEE0BF45EF52255F095A4", "BECAF043B0A23D843194BA972C66DEBD", "FA3BFD4806EB53FA",
       "19dd5c4c9331049d0bdab0277408f67967e5"},
      {"1A47CB4933", "01F74AD64077F2E704C0F60ADA3DD523", "70C3DB4F0D26368400A10ED05D2BFF5E", "234A3463C1264AC6",
       "d851d5bae03a59f238a23e39199dc9266626c40f80"},
      {"481C9E39B1", "D07CF6CBB7F313BDDE66B727AFD3C5E8", "8408DFFF3C1A2B1292DC199E46B7D617", "33CCE2EABFF5A79D",
       "632a9d131ad4c168a4225d8e1ff755939974a7bede"},
      {"40D0C07DA5E4", "35B6D0580005BBC12B0587124557D2C2", "FDB6B06676EEDC5C61D74276E1F8E816", "AEB96EAEBE2970E9",
       "071dfe16c675cb0677e536f73afe6a14b74ee49844dd"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.cipher);
    const kxencrypttest::ModeView<kxencrypt::CipherAESEAX> view(kxencrypttest::MakeAesKey(c.key));
    EXPECT_EQ(view.EncryptWithHeader(c.key, c.nonce, c.header, c.message), c.cipher);
  }
}

// Without a header, as the cipher runs: values from an EAX built on OpenSSL's CMAC and CTR (through
// python3-cryptography), with the first paper key and nonce. Crypto++'s EncryptAndAuthenticate
// gets these wrong (it sets the IV twice), which is why the cipher does not use it.
TEST(AesEaxKnownAnswers, WithoutHeaderMatchesAnIndependentEax)
{
  const char* nonce = "62ec67f9c3a4a407fcb2a8c49031a8b3";
  const kxencrypt::CipherAESEAX cipher(kxencrypttest::MakeAesKey("233952DEE4D5ED5F9B9C6D6FF80FF478"));
  const kxencrypttest::FakeRandomSource iv(kxencrypttest::BytesFromHex(nonce));
  const kxhelper::ByteArrayTuple message = cipher.Encrypt(FromHex("F7FB1A47"), iv);
  EXPECT_EQ(ToHex(message), std::string("10000000") + nonce + "b00100e053e8f518cc6eaa0b39dd6f09bfdcb13e");
  EXPECT_EQ(ToHex(cipher.Decrypt(message, iv)), "f7fb1a47");
  EXPECT_EQ(ToHex(cipher.EncryptAuthenticated(kxhelper::CByteArrayWrapper(), kxencrypttest::WrapperFromHex(nonce))),
            "cb07c8586cec0dd0aa6eb824b73182e9");
}

TEST(AesEaxFormat, SharedBehaviour)
{
  kxencrypttest::CheckAuthenticatedFormat<kxencrypt::CipherAESEAX>("CipherAESEAX", 16);
}

TEST(AesEaxFormat, AcceptsLongMessages)
{
  const kxencrypt::CipherAESEAX cipher(kxencrypttest::MakeAesKey("000102030405060708090a0b0c0d0e0f"));
  const kxencrypt::RandomSource random;
  const kxhelper::ByteArrayTuple plaintext = kxhelper::MakeZeroedByteArrayTuple(65536);
  EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(plaintext, random), random), plaintext);
}

} // namespace AesEaxTests
