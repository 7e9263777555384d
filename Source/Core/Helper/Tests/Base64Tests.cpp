// Base64: the own lenient codec and the base64url wrappers, checked against RFC 4648's vectors
// and against texts written by Python's base64 module.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Tests/ByteArrayTestHelpers.h"
#include "TestSupport/Hex.h"

#include <gtest/gtest.h>

#include <string>

namespace Base64Tests
{

using ByteArrayTestHelpers::Bytes;
using ByteArrayTestHelpers::ToBytes;
using ByteArrayTestHelpers::Tuple;

std::wstring Widen(const std::string& text)
{
  return std::wstring(text.begin(), text.end());
}

std::string AsString(const Bytes& bytes)
{
  return std::string(bytes.begin(), bytes.end());
}

struct Vector
{
  const char* hex;
  const char* standard;
  const char* url;
  const char* urlUnpadded;
};

// RFC 4648 section 10, with the url forms following from them.
const Vector g_Rfc4648[] = {
    {"", "", "", ""},
    {"66", "Zg==", "Zg==", "Zg"},
    {"666f", "Zm8=", "Zm8=", "Zm8"},
    {"666f6f", "Zm9v", "Zm9v", "Zm9v"},
    {"666f6f62", "Zm9vYg==", "Zm9vYg==", "Zm9vYg"},
    {"666f6f6261", "Zm9vYmE=", "Zm9vYmE=", "Zm9vYmE"},
    {"666f6f626172", "Zm9vYmFy", "Zm9vYmFy", "Zm9vYmFy"},
};

// Written by Python 3.11: base64.b64encode(b), base64.urlsafe_b64encode(b) and the latter with
// its "=" stripped; the last row is every character of the alphabet in order.
const Vector g_Python[] = {
    {"fbff", "+/8=", "-_8=", "-_8"},
    {"fffefd", "//79", "__79", "__79"},
    {"00", "AA==", "AA==", "AA"},
    {"00000000", "AAAAAA==", "AAAAAA==", "AAAAAA"},
    {"be1f019c", "vh8BnA==", "vh8BnA==", "vh8BnA"},
    {"be1f019c2a", "vh8BnCo=", "vh8BnCo=", "vh8BnCo"},
    {"be1f019c2a420ba43c856a4513409602",
     "vh8BnCpCC6Q8hWpFE0CWAg==", "vh8BnCpCC6Q8hWpFE0CWAg==", "vh8BnCpCC6Q8hWpFE0CWAg"},
    {"be1f019c2a420ba43c856a4513409602cc7be59c6ecd12ef0c6f9a9c912320", "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG+anJEjIA==",
     "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIA==", "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIA"},
    {"be1f019c2a420ba43c856a4513409602cc7be59c6ecd12ef0c6f9a9c91232099", "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG+anJEjIJk=",
     "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIJk=", "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIJk"},
    {"be1f019c2a420ba43c856a4513409602cc7be59c6ecd12ef0c6f9a9c91232099cd",
     "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG+anJEjIJnN", "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIJnN",
     "vh8BnCpCC6Q8hWpFE0CWAsx75ZxuzRLvDG-anJEjIJnN"},
    {"00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2dbafc31cb3d35db7e39ebbf3dfbf",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"},
};

void CheckVector(const Vector& v)
{
  SCOPED_TRACE(v.hex);
  const Bytes bytes = zeliotest::BytesFromHex(v.hex);
  EXPECT_EQ(kxhelper::Base64Encode(bytes.data(), bytes.size()), v.standard);
  EXPECT_EQ(kxhelper::Base64Encode(Tuple(bytes)), v.standard);
  EXPECT_EQ(kxhelper::Base64EncodeToWString(bytes.data(), bytes.size()), Widen(v.standard));
  EXPECT_EQ(kxhelper::Base64EncodeToWString(Tuple(bytes)), Widen(v.standard));

  EXPECT_EQ(kxhelper::Base64Decode(std::string(v.standard)), AsString(bytes));
  EXPECT_EQ(kxhelper::Base64Decode(Widen(v.standard)), AsString(bytes));
  EXPECT_EQ(ToBytes(kxhelper::Base64DecodeToByteArray(std::string(v.standard))), bytes);
  EXPECT_EQ(ToBytes(kxhelper::Base64DecodeToByteArray(Widen(v.standard))), bytes);

  EXPECT_EQ(kxhelper::Base64UrlEncode(bytes.data(), bytes.size(), true), v.url);
  EXPECT_EQ(kxhelper::Base64UrlEncode(Tuple(bytes), false), v.urlUnpadded);
  EXPECT_EQ(ToBytes(kxhelper::Base64UrlDecode(v.url)), bytes);
  EXPECT_EQ(ToBytes(kxhelper::Base64UrlDecode(v.urlUnpadded)), bytes);
}

TEST(Base64Codec, Rfc4648Vectors)
{
  for (const Vector& v : g_Rfc4648)
    CheckVector(v);
}

TEST(Base64Codec, AgreesWithPython)
{
  for (const Vector& v : g_Python)
    CheckVector(v);
}

TEST(Base64Codec, EmptyInputsGiveEmptyOutputs)
{
  EXPECT_EQ(kxhelper::Base64Encode(nullptr, 0), "");
  EXPECT_EQ(kxhelper::Base64Encode(kxhelper::ByteArrayTuple()), "");
  EXPECT_EQ(kxhelper::Base64UrlEncode(nullptr, 0, true), "");
  // A length without a buffer (a borrowed parameter read back) has no bytes to encode.
  EXPECT_EQ(kxhelper::Base64Encode(kxhelper::ByteArrayTuple(5, boost::shared_array<unsigned char>())), "");
  const kxhelper::ByteArrayTuple decoded = kxhelper::Base64DecodeToByteArray(std::string());
  EXPECT_EQ(decoded.get<0>(), 0u);
  EXPECT_FALSE(decoded.get<1>());
  EXPECT_EQ(kxhelper::Base64UrlDecode("").get<0>(), 0u);
}

// The decoder skips white space and stops, without error, at "=" or any foreign character.
TEST(Base64Decoding, LenientInputTable)
{
  const struct
  {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"Zm9v", "foo"},
      {"Zm 9\nv", "foo"},
      {"\t\v\f\r Zm9v \n", "foo"},
      {"Zm9v*Zg==", "foo"},
      {"Zg", "f"},
      {"Zm8", "fo"},
      {"Z", ""},
      {"Zm9vYg==Zm9v", "foob"},
      {"=Zm9v", ""},
      {"Zm9v-_", "foo"}, // the url characters are foreign here
      {std::string("Zm9v\0Zm9v", 9), "foo"},
      {"Zm9v\xC3\xA4Zm9v", "foo"}, // bytes above 0x7F stop, never index anything
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kxhelper::Base64Decode(c.text), c.bytes);
    EXPECT_EQ(kxhelper::Base64Decode(Widen(c.text)), c.bytes);
  }
}

TEST(Base64Decoding, WideCharactersOutsideAsciiStop)
{
  // U+015A has the low byte of "Z"; it must not be read as one.
  EXPECT_EQ(kxhelper::Base64Decode(std::wstring(L"Zm9v\u015Am9v")), "foo");
  EXPECT_EQ(kxhelper::Base64Decode(std::wstring(L"Zm9v\u3000Zm9v")), "foo"); // wide blank: not C-locale space
  EXPECT_EQ(kxhelper::Base64Decode(std::wstring(L"Zm9v") + wchar_t(0x10005A) + L"m9v"), "foo");
}

TEST(Base64Url, UrlAlphabetExampleAndSkippedCharacters)
{
  const unsigned char bytes[] = {0xFB, 0xFF};
  EXPECT_EQ(kxhelper::Base64UrlEncode(bytes, 2, false), "-_8");
  EXPECT_EQ(kxhelper::Base64UrlEncode(bytes, 2, true), "-_8=");
  EXPECT_EQ(ToBytes(kxhelper::Base64UrlDecode("-_8")), Bytes({0xFB, 0xFF}));
  EXPECT_EQ(ToBytes(kxhelper::Base64UrlDecode("-_8=")), Bytes({0xFB, 0xFF}));
  // Characters outside the url alphabet are skipped, not ended at.
  EXPECT_EQ(ToBytes(kxhelper::Base64UrlDecode("-_\n8*")), Bytes({0xFB, 0xFF}));
  EXPECT_EQ(AsString(ToBytes(kxhelper::Base64UrlDecode("Zm9v+/YmFy"))), "foobar");
}

} // namespace Base64Tests
