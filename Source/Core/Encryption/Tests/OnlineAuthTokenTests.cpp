#include "Core/Encryption/Token/OnlineAuthToken.h"
#include "Core/Encryption/Token/OnlineAuthTokenParameters.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OnlineAuthTokenTests
{

using Bytes = std::vector<unsigned char>;

const std::string g_MacKey = "session mac key of 32 bytes!!!!!";

kxencrypt::OnlineAuthTokenParameters Parameters(const std::string& name = "user@example.com")
{
  kxencrypt::OnlineAuthTokenParameters parameters(0x01020304, -2, name,
                                                  kxhelper::MakeByteArrayTuple(g_MacKey.data(), g_MacKey.size()));
  parameters.SetValue2(77);
  return parameters;
}

Bytes ToBytes(const kxhelper::CByteArrayWrapper& wrapper)
{
  return Bytes(wrapper.GetData(), wrapper.GetData() + wrapper.GetLength());
}

void AppendParam(Bytes& out, uint8_t id, const Bytes& value)
{
  out.push_back(id);
  const uint32_t length = static_cast<uint32_t>(value.size());
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<unsigned char>(length >> shift));
  out.insert(out.end(), value.begin(), value.end());
}

Bytes Int(int32_t value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
          static_cast<unsigned char>(v >> 24)};
}

TEST(OnlineAuthToken, WireFormatOfTheTokenCommand)
{
  kxencrypt::OnlineAuthTokenParameters parameters = Parameters("alice");
  parameters.SetValue9(9);
  parameters.SetValue10(-10);
  parameters.SetValue12(12);
  parameters.SetFlag13(true);
  parameters.SetValue15(15);
  const kxencrypt::OnlineAuthToken token(parameters);

  kxhelper::BCommand parsed;
  ASSERT_TRUE(parsed.DeserializeExact(token.GetData().GetTuple()));
  const kxhelper::ByteArrayTuple nonce = parsed.GetParam(4);
  ASSERT_EQ(nonce.get<0>(), 16u);

  // Type, count, then the parameters in ascending id order: id, u32 LE length, bytes.
  Bytes expected = {11, 14};
  AppendParam(expected, 1, Int(0x01020304));
  AppendParam(expected, 2, Int(77));
  AppendParam(expected, 3, Int(-2));
  AppendParam(expected, 4, Bytes(nonce.get<1>().get(), nonce.get<1>().get() + 16));
  AppendParam(expected, 5, Bytes{'a', 'l', 'i', 'c', 'e'});
  AppendParam(expected, 6, Bytes{0}); // parameter 7 is never set
  AppendParam(expected, 8, Bytes{1}); // parameter 9 is
  AppendParam(expected, 9, Int(9));
  AppendParam(expected, 10, Int(-10));
  AppendParam(expected, 11, Int(1));
  AppendParam(expected, 12, Int(12));
  AppendParam(expected, 13, Bytes{1});
  AppendParam(expected, 15, Int(15));
  AppendParam(expected, 254, Bytes{26});
  EXPECT_EQ(ToBytes(token.GetData()), expected);
  EXPECT_TRUE(token.IsValid());
  EXPECT_EQ(token.GetName(), "alice");
}

TEST(OnlineAuthToken, MacIsHmacSha512OverTheData)
{
  const kxencrypt::OnlineAuthToken token(Parameters());
  // Computed with Crypto++'s HMAC directly, not through the library's MAC classes.
  CryptoPP::HMAC<CryptoPP::SHA512> hmac(reinterpret_cast<const CryptoPP::byte*>(g_MacKey.data()), g_MacKey.size());
  Bytes expected(CryptoPP::HMAC<CryptoPP::SHA512>::DIGESTSIZE);
  hmac.CalculateDigest(expected.data(), token.GetData().GetData(), token.GetData().GetLength());
  EXPECT_EQ(ToBytes(token.GetMac()), expected);

  // The key bytes were copied in: changing the caller's buffer afterwards changes nothing.
  kxhelper::ByteArrayTuple key = kxhelper::MakeByteArrayTuple(g_MacKey.data(), g_MacKey.size());
  const kxencrypt::OnlineAuthTokenParameters parameters(1, 3, "n", key);
  key.get<1>()[0] ^= 0xFF;
  const kxencrypt::OnlineAuthToken copyKeyed(parameters);
  hmac.CalculateDigest(expected.data(), copyKeyed.GetData().GetData(), copyKeyed.GetData().GetLength());
  EXPECT_EQ(ToBytes(copyKeyed.GetMac()), expected);
}

TEST(OnlineAuthToken, EveryTokenHasAFreshNonce)
{
  const kxencrypt::OnlineAuthToken first(Parameters());
  const kxencrypt::OnlineAuthToken second(Parameters());
  EXPECT_NE(first.GetData(), second.GetData());
  EXPECT_NE(first.GetMac(), second.GetMac());

  const kxencrypt::OnlineAuthToken copy = first;
  EXPECT_EQ(copy.GetData(), first.GetData());
  EXPECT_EQ(copy.GetMac(), first.GetMac());
  EXPECT_TRUE(copy.IsValid());
}

TEST(OnlineAuthToken, Validity)
{
  EXPECT_FALSE(kxencrypt::OnlineAuthToken().IsValid());
  EXPECT_TRUE(kxencrypt::OnlineAuthToken().GetData().IsEmpty());
  EXPECT_TRUE(kxencrypt::OnlineAuthToken().GetMac().IsEmpty());

  EXPECT_TRUE(kxencrypt::OnlineAuthToken(Parameters()).IsValid());
  // Without parameter 2.
  const kxencrypt::OnlineAuthTokenParameters withoutValue2(1, 3, "name", kxhelper::MakeByteArrayTuple("k", 1));
  EXPECT_FALSE(kxencrypt::OnlineAuthToken(withoutValue2).IsValid());
  // An empty name adds no parameter 5.
  const kxencrypt::OnlineAuthToken nameless(Parameters(""));
  EXPECT_FALSE(nameless.IsValid());
  kxhelper::BCommand parsed;
  ASSERT_TRUE(parsed.DeserializeExact(nameless.GetData().GetTuple()));
  EXPECT_FALSE(parsed.HasParam(5));
  // Zero values are values: presence is what counts.
  kxencrypt::OnlineAuthTokenParameters zeros(0, 0, "z", kxhelper::MakeByteArrayTuple("k", 1));
  zeros.SetValue2(0);
  EXPECT_TRUE(kxencrypt::OnlineAuthToken(zeros).IsValid());
}

} // namespace OnlineAuthTokenTests
