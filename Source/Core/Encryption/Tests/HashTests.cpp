#include "Core/Encryption/Hash/CryptoHashMD5.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_256.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace HashTests
{

using kxencrypttest::FromHex;
using kxencrypttest::FromText;
using kxencrypttest::ToHex;

struct HashVector
{
  const char* name;
  std::function<std::unique_ptr<kxencrypt::ICryptoHash>()> make;
  std::string message;
  size_t repeat; // the message fed this many times
  const char* digest;
};

std::unique_ptr<kxencrypt::ICryptoHash> Sha256()
{
  return std::make_unique<kxencrypt::CryptoHashSHA2_256>();
}
std::unique_ptr<kxencrypt::ICryptoHash> Sha512()
{
  return std::make_unique<kxencrypt::CryptoHashSHA2_512>();
}
std::unique_ptr<kxencrypt::ICryptoHash> Md5()
{
  return std::make_unique<kxencrypt::broken::CryptoHashMD5>();
}

// FIPS 180-2 appendix examples and RFC 1321's test suite.
const HashVector Vectors[] = {
    {"SHA-256 abc", Sha256, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"SHA-256 empty", Sha256, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"SHA-256 two blocks", Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"SHA-256 million a", Sha256, std::string(1000, 'a'), 1000,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"SHA-512 abc", Sha512, "abc", 1,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
     "454d4423643ce80e2a9ac94fa54ca49f"},
    {"SHA-512 empty", Sha512, "", 1,
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
     "63b931bd47417a81a538327af927da3e"},
    {"SHA-512 two blocks", Sha512,
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     1,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
     "c7d329eeb6dd26545e96e55b874be909"},
    {"SHA-512 million a", Sha512, std::string(1000, 'a'), 1000,
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31b"
     "eb009c5c2c49aa2e4eadb217ad8cc09b"},
    {"MD5 empty", Md5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {"MD5 abc", Md5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {"MD5 message digest", Md5, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
};

TEST(HashKnownAnswers, PublishedVectorsThroughEveryUpdateForm)
{
  for (const HashVector& vector : Vectors)
  {
    SCOPED_TRACE(vector.name);
    // The same digest whichever of the three update forms carries the data.
    auto text = vector.make();
    auto tuple = vector.make();
    auto wrapper = vector.make();
    for (size_t i = 0; i < vector.repeat; ++i)
    {
      text->Update(vector.message);
      tuple->Update(FromText(vector.message));
      wrapper->Update(kxhelper::CByteArrayWrapper(vector.message.data(), vector.message.size()));
    }
    EXPECT_EQ(ToHex(text->Final()), vector.digest);
    EXPECT_EQ(ToHex(tuple->FinalWrapped()), vector.digest);
    EXPECT_EQ(ToHex(wrapper->Final()), vector.digest);
    EXPECT_TRUE(wrapper->Verify(FromHex(vector.digest)));
  }
}

TEST(HashFinalise, UpdatesAfterFinalAreIgnored)
{
  kxencrypt::CryptoHashSHA2_256 hash;
  hash.Update(std::string("abc"));
  const std::string first = ToHex(hash.Final());
  hash.Update(std::string("def"));
  EXPECT_EQ(ToHex(hash.Final()), first);
  EXPECT_EQ(first, Vectors[0].digest);
}

TEST(HashFinalise, EachFinalIsAnIndependentCopy)
{
  kxencrypt::CryptoHashSHA2_512 hash;
  kxhelper::ByteArrayTuple first = hash.Final();
  ASSERT_EQ(first.get<0>(), 64u);
  first.get<1>()[0] ^= 0xFF;
  EXPECT_EQ(ToHex(hash.Final()), Vectors[5].digest);
  EXPECT_NE(hash.Final().get<1>().get(), hash.Final().get<1>().get());
}

TEST(HashVerify, RefusesTruncatedEmptyAndChangedDigests)
{
  kxencrypt::CryptoHashSHA2_256 hash;
  hash.Update(std::string("abc"));
  const kxhelper::ByteArrayTuple digest = FromHex(Vectors[0].digest);
  EXPECT_TRUE(hash.Verify(digest));
  EXPECT_FALSE(hash.Verify(kxencrypttest::Slice(digest, 0, 31)));
  EXPECT_FALSE(hash.Verify(kxhelper::ByteArrayTuple()));
  EXPECT_FALSE(hash.Verify(kxhelper::CByteArrayWrapper()));
  kxhelper::ByteArrayTuple changed = kxhelper::CopyByteArrayTuple(digest);
  changed.get<1>()[31] ^= 1;
  EXPECT_FALSE(hash.Verify(changed));
}

} // namespace HashTests
