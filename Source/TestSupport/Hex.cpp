#include "TestSupport/Hex.h"

#include <stdexcept>

namespace zeliotest
{

namespace
{

int DigitValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::vector<unsigned char> BytesFromHex(const std::string& hex)
{
  std::vector<unsigned char> bytes;
  int high = -1;
  for (char c : hex)
  {
    if (IsSpace(c))
      continue;
    const int value = DigitValue(c);
    if (value < 0)
      throw std::invalid_argument("not a hex digit in \"" + hex + "\"");
    if (high < 0)
    {
      high = value;
      continue;
    }
    bytes.push_back(static_cast<unsigned char>(high << 4 | value));
    high = -1;
  }
  if (high >= 0)
    throw std::invalid_argument("odd number of hex digits in \"" + hex + "\"");
  return bytes;
}

kxhelper::ByteArrayTuple TupleFromHex(const std::string& hex)
{
  return kxhelper::MakeByteArrayTuple(BytesFromHex(hex));
}

std::string ToHex(const void* data, std::size_t size)
{
  static const char digits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i)
  {
    hex.push_back(digits[bytes[i] >> 4]);
    hex.push_back(digits[bytes[i] & 15]);
  }
  return hex;
}

std::string ToHex(const std::vector<unsigned char>& bytes)
{
  return ToHex(bytes.data(), bytes.size());
}

std::string ToHex(const std::string& bytes)
{
  return ToHex(bytes.data(), bytes.size());
}

std::string ToHex(const kxhelper::ByteArrayTuple& bytes)
{
  const unsigned char* data = bytes.get<1>().get();
  return data == nullptr ? std::string() : ToHex(data, static_cast<std::size_t>(bytes.get<0>()));
}

} // namespace zeliotest
