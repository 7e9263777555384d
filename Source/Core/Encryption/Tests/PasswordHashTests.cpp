#include "Core/Encryption/Hash/Pbkdf2.h"
#include "Core/Encryption/Mac/PasswordHashPBKDF2.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PasswordHashTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::ToHex;

kxhelper::CByteArrayWrapper Text(const std::string& text)
{
  return kxhelper::CByteArrayWrapper(text.data(), text.size());
}

template <typename Hash>
std::string Derive(const std::string& password, const std::string& salt, uint32_t iterations, size_t length)
{
  std::vector<unsigned char> output(length);
  kxencrypt::DerivePbkdf2<Hash>(output.data(), length, reinterpret_cast<const unsigned char*>(password.data()),
                                password.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                                iterations);
  return ToHex(kxhelper::MakeByteArrayTuple(output));
}

// The derivation the password hashes and the password key share, over the published vectors.
TEST(PasswordHashPbkdf2, Rfc6070AndRfc7914Vectors)
{
  using CryptoPP::SHA1;
  EXPECT_EQ(Derive<SHA1>("password", "salt", 1, 20), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
  EXPECT_EQ(Derive<SHA1>("password", "salt", 2, 20), "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
  EXPECT_EQ(Derive<SHA1>("password", "salt", 4096, 20), "4b007901b765489abead49d926f721d065a429c1");
  EXPECT_EQ(Derive<SHA1>("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25),
            "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
  EXPECT_EQ(Derive<SHA1>(std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16),
            "56fa6aa75548099dcc37d7f03425e0c3");
  EXPECT_EQ(
      Derive<CryptoPP::SHA256>("passwd", "salt", 1, 64),
      "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30b"
      "d509112041d3a19783");
}

// The SHA-512 value comes from Python's hashlib.pbkdf2_hmac.
TEST(PasswordHashPbkdf2, HashesWithSha512AndVerifies)
{
  const kxencrypt::PasswordHash hash = kxencrypt::PasswordHashPBKDF2::HashPassword("password", Text("NaCl"), 10000, 64);
  EXPECT_EQ(
      ToHex(hash.hash),
      "eb4ce675f32365823156c6ff0c038769af79ecbc4260a533238eb0419afcf30ba6a2d1a4c4e4d8a40a979356330d98a670b06db5cf9641"
      "8ac3e62666e73f9a76");
  EXPECT_EQ(hash.salt, Text("NaCl"));
  EXPECT_EQ(hash.iterations, 10000u);
  EXPECT_TRUE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(hash, "password"));
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(hash, "passwore"));
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(hash, "password "));
}

TEST(PasswordHashPbkdf2, DefaultFormDrawsASixteenByteSalt)
{
  const kxencrypttest::FakeRandomSource source({0x01, 0x02});
  const kxencrypt::PasswordHash hash = kxencrypt::PasswordHashPBKDF2::HashPassword("secret", source);
  EXPECT_EQ(ToHex(hash.salt), "01020102010201020102010201020102");
  EXPECT_EQ(hash.iterations, 10000u);
  EXPECT_EQ(hash.hash.GetLength(), 64u);
  EXPECT_TRUE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(hash, "secret"));
}

TEST(PasswordHashPbkdf2, RefusesZeroIterationsAndLengths)
{
  const char* message = "PasswordHashPBKDF2::HashPassword: invalid key size or number of iterations";
  ExpectCryptoError([&] { kxencrypt::PasswordHashPBKDF2::HashPassword("p", Text("s"), 0, 64); }, message, 8);
  ExpectCryptoError([&] { kxencrypt::PasswordHashPBKDF2::HashPassword("p", Text("s"), 1, 0); }, message, 8);
  ExpectCryptoError([&] { kxencrypt::PasswordHashPBKDF2::HashPassword("p", Text("s"), 1, 0x100000000ull); }, message,
                    8);
}

TEST(PasswordHashSerialize, RoundTripsAndRefusesWhatIsNotOneWholeHash)
{
  const kxencrypt::PasswordHash hash = kxencrypt::PasswordHashPBKDF2::HashPassword("pw", Text("salt"), 3, 20);
  const kxhelper::ByteArrayTuple bytes = kxencrypt::PasswordHashPBKDF2::Serialize(hash);
  // u8 type 1, u8 count 3, then id, u32 length, data per parameter.
  EXPECT_EQ(ToHex(kxencrypttest::Slice(bytes, 0, 7)), "01030114000000");
  const std::optional<kxencrypt::PasswordHash> back = kxencrypt::PasswordHashPBKDF2::Deserialize(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->hash, hash.hash);
  EXPECT_EQ(back->salt, hash.salt);
  EXPECT_EQ(back->iterations, 3u);
  EXPECT_TRUE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(*back, "pw"));

  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::Deserialize(bytes + FromHex("00")));
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::Deserialize(kxencrypttest::Slice(bytes, 0, bytes.get<0>() - 1)));
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::Deserialize(kxhelper::ByteArrayTuple()));

  kxencrypt::PasswordHash zeroIterations = hash;
  zeroIterations.iterations = 0;
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::Deserialize(kxencrypt::PasswordHashPBKDF2::Serialize(zeroIterations)));
  kxencrypt::PasswordHash noHash = hash;
  noHash.hash = kxhelper::CByteArrayWrapper();
  EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::Deserialize(kxencrypt::PasswordHashPBKDF2::Serialize(noHash)));
}

// A changed file must not stall the program: a stored hash beyond 10,000,000 iterations or 1 KiB
// is refused as malformed (no PBKDF2 run), at the caps it still reads.
TEST(PasswordHashSerialize, StoredHashesBeyondTheCapsAreRefused)
{
  struct Case
  {
    uint32_t iterations;
    uint64_t hashLength;
    bool accepted;
  };
  const Case cases[] = {
      {10000000, 64, true}, {10000001, 64, false}, {0xFFFFFFFF, 64, false},
      {10000, 1024, true},  {10000, 1025, false},  {10000, 65536, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.iterations) + " iterations, " + std::to_string(c.hashLength) + " bytes");
    kxencrypt::PasswordHash stored;
    stored.hash = kxhelper::CByteArrayWrapper(std::vector<unsigned char>(c.hashLength, 0xAB).data(), c.hashLength);
    stored.salt = Text("salt");
    stored.iterations = c.iterations;
    const std::optional<kxencrypt::PasswordHash> read =
        kxencrypt::PasswordHashPBKDF2::Deserialize(kxencrypt::PasswordHashPBKDF2::Serialize(stored));
    ASSERT_EQ(read.has_value(), c.accepted);
    if (read)
    {
      EXPECT_EQ(read->iterations, c.iterations);
      EXPECT_EQ(read->hash, stored.hash);
    }
    else
    {
      // Handed over directly, the same hash verifies nothing (and derives nothing).
      EXPECT_FALSE(kxencrypt::PasswordHashPBKDF2::VerifyPassword(stored, "pw"));
    }
  }
}

} // namespace PasswordHashTests
