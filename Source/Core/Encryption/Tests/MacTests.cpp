#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/CryptoKeyMAC.h"
#include "Core/Encryption/Mac/CompareMacPrefix.h"
#include "Core/Encryption/Mac/CryptoMAC_HMAC_SHA2_512.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"
#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace MacTests
{

using kxencrypttest::ExpectCryptoError;
using kxencrypttest::FromHex;
using kxencrypttest::ToHex;
using kxencrypttest::WrapperFromHex;

boost::shared_ptr<kxencrypt::ICryptoKey> MacKey(const kxhelper::CByteArrayWrapper& bytes)
{
  return boost::make_shared<kxencrypt::CryptoKeyMAC>(bytes);
}

kxhelper::CByteArrayWrapper Repeat(unsigned char byte, size_t count)
{
  const std::string bytes(count, static_cast<char>(byte));
  return kxhelper::CByteArrayWrapper(bytes.data(), bytes.size());
}

kxhelper::CByteArrayWrapper Text(const std::string& text)
{
  return kxhelper::CByteArrayWrapper(text.data(), text.size());
}

struct HmacVector
{
  const char* name;
  kxhelper::CByteArrayWrapper key;
  kxhelper::CByteArrayWrapper data;
  const char* tag;
};

// RFC 4231, HMAC-SHA-512 results of test cases 1-4, 6 and 7.
TEST(MacHmacSha512, Rfc4231Vectors)
{
  const HmacVector vectors[] = {
      {"1", Repeat(0x0b, 20), Text("Hi There"),
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f17"
       "02e"
       "696c203a126854"},
      {"2", Text("Jefe"), Text("what do ya want for nothing?"),
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4"
       "b63"
       "6e070a38bce737"},
      {"3", Repeat(0xaa, 20), Repeat(0xdd, 50),
       "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee8942"
       "674"
       "278859e13292fb"},
      {"4", WrapperFromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Repeat(0xcd, 50),
       "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2"
       "de2"
       "adebeb10a298dd"},
      {"6", Repeat(0xaa, 131), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0ae"
       "c8b"
       "915a985d786598"},
      {"7", Repeat(0xaa, 131),
       Text("This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
            "hashed before being used by the HMAC algorithm."),
       "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446"
       "065"
       "c97440fa8c6a58"},
  };
  for (const HmacVector& vector : vectors)
  {
    SCOPED_TRACE(vector.name);
    kxencrypt::CryptoMAC_HMAC_SHA2_512 mac(MacKey(vector.key));
    // Fed in two pieces, through both update forms.
    const uint64_t half = vector.data.GetLength() / 2;
    mac.Update(kxhelper::CByteArrayWrapper(vector.data.GetData(), half));
    mac.Update(kxhelper::MakeByteArrayTuple(vector.data.GetData() + half, vector.data.GetLength() - half));
    EXPECT_EQ(ToHex(mac.Final()), vector.tag);
    EXPECT_TRUE(mac.Verify(WrapperFromHex(vector.tag)));
  }
}

TEST(MacHmacSha512, TagIsFixedAtFinal)
{
  kxencrypt::CryptoMAC_HMAC_SHA2_512 mac(MacKey(Text("Jefe")));
  mac.Update(Text("what do ya want for nothing?"));
  const kxhelper::CByteArrayWrapper tag = mac.Final();
  mac.Update(Text("more"));
  EXPECT_EQ(mac.Final(), tag);
  kxhelper::CByteArrayWrapper shorter(tag.GetData(), 63);
  EXPECT_FALSE(mac.Verify(shorter));
  EXPECT_FALSE(mac.Verify(kxhelper::CByteArrayWrapper()));
  kxhelper::CByteArrayWrapper changed(tag);
  changed.GetData()[10] ^= 0x80;
  EXPECT_FALSE(mac.Verify(changed));
}

TEST(MacHmacSha512, RefusesKeysOfOtherTypes)
{
  const kxencrypttest::FakeRandomSource source;
  ExpectCryptoError(
      [&] { kxencrypt::CryptoMAC_HMAC_SHA2_512 mac(boost::make_shared<kxencrypt::CryptoKeyAES>(false, source)); },
      "CryptoMAC::CryptoMAC: Key is of the wrong type", 3);
  ExpectCryptoError([&] { kxencrypt::CryptoMAC_HMAC_SHA2_512 mac(nullptr); },
                    "CryptoMAC::CryptoMAC: Key is of the wrong type", 3);
  // HMAC takes any key length, the empty one included.
  kxencrypt::CryptoMAC_HMAC_SHA2_512 empty(MacKey(kxhelper::CByteArrayWrapper()));
  EXPECT_EQ(empty.Final().GetLength(), 64u);
}

TEST(MacComparePrefix, TruncatedTagsMatchFromSixteenBytesOn)
{
  kxencrypt::CryptoMAC_HMAC_SHA2_512 mac(MacKey(Repeat(0x0c, 20)));
  mac.Update(Text("Test With Truncation"));
  const kxhelper::CByteArrayWrapper tag = mac.Final();
  // RFC 4231 test case 5: the tag truncated to 128 bits.
  const kxhelper::CByteArrayWrapper received = WrapperFromHex("415fad6271580a531d4179bc891d87a6");

  struct Case
  {
    const char* name;
    kxhelper::CByteArrayWrapper a;
    kxhelper::CByteArrayWrapper b;
    uint64_t minimum;
    bool expected;
  };
  const Case cases[] = {
      {"RFC 4231 truncated tag", tag, received, 0, true},
      {"its first 15 bytes", tag, kxhelper::CByteArrayWrapper(received.GetData(), 15), 0, false},
      {"a changed byte", tag, WrapperFromHex("415fad6271580a531d4179bc891d87a7"), 0, false},
      {"equal full tags, minimum 32", tag, tag, 32, true},
      {"20 against 64 bytes, minimum 32", kxhelper::CByteArrayWrapper(tag.GetData(), 20), tag, 32, false},
      {"two empty arrays", kxhelper::CByteArrayWrapper(), kxhelper::CByteArrayWrapper(), 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kxencrypt::CompareMacPrefix(c.a, c.b, c.minimum), c.expected);
    EXPECT_EQ(kxencrypt::CompareMacPrefix(c.b.GetTuple(), c.a.GetTuple(), c.minimum), c.expected);
  }
}

} // namespace MacTests
