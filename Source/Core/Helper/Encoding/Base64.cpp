#include "Core/Helper/Encoding/Base64.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/base64.h>

#include <cstring>
#include <type_traits>

namespace kxhelper
{

namespace Base64Detail
{

const char g_Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum : int
{
  SkipChar = -1,
  StopChar = -2,
};

// The value of one character, or SkipChar for C-locale white space, or StopChar for "=" and
// anything else outside the alphabet. Works on code units of any width without the
// locale-dependent (and for values above 255 undefined) isspace.
int Value(uint32_t c)
{
  if (c >= 'A' && c <= 'Z')
    return int(c - 'A');
  if (c >= 'a' && c <= 'z')
    return int(c - 'a') + 26;
  if (c >= '0' && c <= '9')
    return int(c - '0') + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
    return SkipChar;
  return StopChar;
}

template <typename Text>
Text Encode(const unsigned char* bytes, uint64_t length)
{
  Text text;
  if (!bytes || length == 0)
    return text;
  text.reserve(static_cast<size_t>((length + 2) / 3 * 4));
  uint64_t i = 0;
  for (; i + 3 <= length; i += 3)
  {
    const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    text.push_back(g_Alphabet[(group >> 18) & 0x3F]);
    text.push_back(g_Alphabet[(group >> 12) & 0x3F]);
    text.push_back(g_Alphabet[(group >> 6) & 0x3F]);
    text.push_back(g_Alphabet[group & 0x3F]);
  }
  const uint64_t rest = length - i;
  if (rest > 0)
  {
    uint32_t group = uint32_t(bytes[i]) << 16;
    if (rest == 2)
      group |= uint32_t(bytes[i + 1]) << 8;
    text.push_back(g_Alphabet[(group >> 18) & 0x3F]);
    text.push_back(g_Alphabet[(group >> 12) & 0x3F]);
    text.push_back(rest == 2 ? g_Alphabet[(group >> 6) & 0x3F] : '=');
    text.push_back('=');
  }
  return text;
}

template <typename Text>
std::string Decode(const Text& text)
{
  std::string bytes;
  bytes.reserve((text.size() + 3) / 4 * 3);
  uint32_t group = 0;
  int collected = 0;
  for (const auto c : text)
  {
    // Code units are taken as unsigned so that bytes above 0x7F and wide values never alias
    // an alphabet character.
    const int value = Value(static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
    if (value == SkipChar)
      continue;
    if (value == StopChar)
      break;
    group = (group << 6) | uint32_t(value);
    if (++collected == 4)
    {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
      collected = 0;
    }
  }
  // Two or three leftover values carry one or two bytes; a single one carries too few bits.
  if (collected == 2)
  {
    bytes.push_back(static_cast<char>(group >> 4));
  }
  else if (collected == 3)
  {
    bytes.push_back(static_cast<char>(group >> 10));
    bytes.push_back(static_cast<char>(group >> 2));
  }
  return bytes;
}

ByteArrayTuple ToTuple(const std::string& bytes)
{
  return MakeByteArrayTuple(bytes.data(), bytes.size());
}

} // namespace Base64Detail

std::string Base64Encode(const void* bytes, uint64_t length)
{
  return Base64Detail::Encode<std::string>(static_cast<const unsigned char*>(bytes), length);
}

std::string Base64Encode(const ByteArrayTuple& bytes)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  return Base64Encode(data, length);
}

std::wstring Base64EncodeToWString(const void* bytes, uint64_t length)
{
  return Base64Detail::Encode<std::wstring>(static_cast<const unsigned char*>(bytes), length);
}

std::wstring Base64EncodeToWString(const ByteArrayTuple& bytes)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  return Base64EncodeToWString(data, length);
}

std::string Base64Decode(const std::string& text)
{
  return Base64Detail::Decode(text);
}

std::string Base64Decode(const std::wstring& text)
{
  return Base64Detail::Decode(text);
}

ByteArrayTuple Base64DecodeToByteArray(const std::string& text)
{
  return Base64Detail::ToTuple(Base64Detail::Decode(text));
}

ByteArrayTuple Base64DecodeToByteArray(const std::wstring& text)
{
  return Base64Detail::ToTuple(Base64Detail::Decode(text));
}

std::string Base64UrlEncode(const void* bytes, uint64_t length, bool pad)
{
  if (!bytes || length == 0)
    return std::string();
  CryptoPP::Base64URLEncoder encoder;
  encoder.IsolatedInitialize(
      CryptoPP::MakeParameters(CryptoPP::Name::InsertLineBreaks(), false)(CryptoPP::Name::Pad(), pad));
  encoder.Put(static_cast<const CryptoPP::byte*>(bytes), static_cast<size_t>(length));
  encoder.MessageEnd();
  std::string text(static_cast<size_t>(encoder.MaxRetrievable()), '\0');
  if (!text.empty())
    encoder.Get(reinterpret_cast<CryptoPP::byte*>(&text[0]), text.size());
  return text;
}

std::string Base64UrlEncode(const ByteArrayTuple& bytes, bool pad)
{
  const auto [data, length] = ByteArrayHelper::Detail::Bytes(bytes);
  return Base64UrlEncode(data, length, pad);
}

ByteArrayTuple Base64UrlDecode(const std::string& text)
{
  if (text.empty())
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  CryptoPP::Base64URLDecoder decoder;
  decoder.Put(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
  decoder.MessageEnd();
  ByteArrayTuple bytes = MakeByteArrayTuple(decoder.MaxRetrievable());
  if (bytes.get<0>() != 0)
    decoder.Get(bytes.get<1>().get(), static_cast<size_t>(bytes.get<0>()));
  return bytes;
}

} // namespace kxhelper
