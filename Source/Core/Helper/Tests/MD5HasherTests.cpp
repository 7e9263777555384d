// MD5 against the RFC 1321 test suite.
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Encryption/MD5Hasher.h"
#include "Core/Helper/Tests/LegacyCryptoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace MD5HasherTests
{

using namespace LegacyCryptoTestSupport;

std::wstring Upper(const std::string& hex)
{
  std::wstring text;
  for (char c : hex)
    text += static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Bytes Digest(const std::string& hex)
{
  return BytesFromHex(hex);
}

TEST(MD5Hasher, Rfc1321Suite)
{
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, hex] : suite)
  {
    EXPECT_EQ(kxhelper::MD5Hasher::HashToHex(Tuple(ToBytes(text))), Upper(hex)) << text;

    // The same digest fed in two pieces.
    kxhelper::MD5Hasher hasher;
    const size_t half = text.size() / 2;
    hasher.Update(reinterpret_cast<const unsigned char*>(text.data()), half);
    hasher.Update(reinterpret_cast<const unsigned char*>(text.data()) + half, text.size() - half);
    EXPECT_EQ(ToBytes(hasher.Final()), Digest(hex)) << text;
  }
}

TEST(MD5Hasher, WideTextIsHashedAsUtf16LE)
{
  // U+1F600 becomes a surrogate pair.
  const std::wstring text = L"abc\u00e9\U0001F600";
  const Bytes utf16 = {'a', 0, 'b', 0, 'c', 0, 0xe9, 0, 0x3d, 0xd8, 0x00, 0xde};
  EXPECT_EQ(kxhelper::MD5Hasher::HashToHex(text), kxhelper::MD5Hasher::HashToHex(Tuple(utf16)));
  EXPECT_EQ(kxhelper::MD5Hasher::HashToHex(std::wstring()), Upper("d41d8cd98f00b204e9800998ecf8427e"));

  kxhelper::MD5Hasher wide;
  EXPECT_TRUE(wide.Update(text));
  kxhelper::MD5Hasher bytes;
  EXPECT_TRUE(bytes.Update(utf16.data(), utf16.size()));
  EXPECT_EQ(ToBytes(wide.Final()), ToBytes(bytes.Final()));
}

TEST(MD5Hasher, EmptyUpdatesChangeNothing)
{
  kxhelper::MD5Hasher hasher;
  const unsigned char byte = 'a';
  EXPECT_FALSE(hasher.Update(&byte, 0));
  EXPECT_FALSE(hasher.Update(std::wstring()));
  EXPECT_EQ(ToBytes(hasher.Final()), Digest("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(MD5Hasher, VerifyAndRestart)
{
  const Bytes abc = {'a', 'b', 'c'};
  const Bytes expected = Digest("900150983cd24fb0d6963f7d28e17f72");

  kxhelper::MD5Hasher hasher;
  hasher.Update(abc.data(), abc.size());
  EXPECT_TRUE(hasher.Verify(Tuple(expected)));

  hasher.Update(abc.data(), abc.size());
  EXPECT_FALSE(hasher.Verify(Tuple(Bytes(expected.begin(), expected.end() - 1))));
  hasher.Update(abc.data(), abc.size());
  EXPECT_FALSE(hasher.Verify(kxhelper::ByteArrayTuple(0, {})));
  // Verify started over each time.
  EXPECT_EQ(ToBytes(hasher.Final()), Digest("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(MD5Hasher, CopyContinuesIndependently)
{
  const Bytes abc = {'a', 'b', 'c'};
  const unsigned char d = 'd';
  kxhelper::MD5Hasher original;
  original.Update(abc.data(), abc.size());
  kxhelper::MD5Hasher copy(original);
  copy.Update(&d, 1);
  EXPECT_EQ(ToBytes(original.Final()), Digest("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(ToBytes(copy.Final()), Digest("e2fc714c4727ee9395f324cd2e7f331f"));
}

} // namespace MD5HasherTests
