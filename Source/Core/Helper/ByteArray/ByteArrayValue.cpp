#include "Core/Helper/ByteArray/ByteArrayValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <string>

namespace ByteArrayHelper
{

kxhelper::ByteArrayTuple Create(uint64_t length)
{
  return kxhelper::MakeByteArrayTuple(length);
}

kxhelper::ByteArrayTuple FromBytes(const void* bytes, uint64_t length)
{
  if (!bytes)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
  return kxhelper::MakeByteArrayTuple(bytes, length);
}

kxhelper::ByteArrayTuple FromBuffer(const boost::shared_array<unsigned char>& buffer, uint64_t length, bool share)
{
  if (share)
    return kxhelper::ByteArrayTuple(length, buffer);
  return FromBytes(buffer.get(), length);
}

kxhelper::ByteArrayTuple CopyOrShare(const kxhelper::ByteArrayTuple& value, bool share)
{
  return share ? value : Copy(value);
}

kxhelper::ByteArrayTuple Copy(const kxhelper::ByteArrayTuple& value)
{
  return kxhelper::CopyByteArrayTuple(value);
}

} // namespace ByteArrayHelper

namespace boost
{
namespace tuples
{

bool operator==(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  const uint64_t length = a.get<0>();
  if (length != b.get<0>())
    return false;
  const unsigned char* bytesA = a.get<1>().get();
  const unsigned char* bytesB = b.get<1>().get();
  if (!bytesA || !bytesB)
    return !bytesA && !bytesB;
  return length == 0 || std::memcmp(bytesA, bytesB, static_cast<size_t>(length)) == 0;
}

bool operator!=(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  return !(a == b);
}

bool operator<(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  const bool emptyA = ByteArrayHelper::IsEmpty(a);
  const bool emptyB = ByteArrayHelper::IsEmpty(b);
  if (emptyA || emptyB)
    return emptyA && !emptyB;
  const uint64_t lengthA = a.get<0>();
  const uint64_t lengthB = b.get<0>();
  const int order = std::memcmp(a.get<1>().get(), b.get<1>().get(), static_cast<size_t>(std::min(lengthA, lengthB)));
  return order < 0 || (order == 0 && lengthA < lengthB);
}

kxhelper::ByteArrayTuple operator+(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  const uint64_t lengthA = a.get<0>();
  const uint64_t lengthB = b.get<0>();
  if (lengthA > std::numeric_limits<uint64_t>::max() - lengthB)
    throw std::bad_alloc();
  kxhelper::ByteArrayTuple sum = kxhelper::MakeByteArrayTuple(lengthA + lengthB);
  unsigned char* out = sum.get<1>().get();
  if (!out)
    return sum;
  // A part without a buffer (a moved-from value) stands for zero bytes of its length.
  if (a.get<1>())
    std::memcpy(out, a.get<1>().get(), static_cast<size_t>(lengthA));
  else
    std::memset(out, 0, static_cast<size_t>(lengthA));
  if (b.get<1>())
    std::memcpy(out + lengthA, b.get<1>().get(), static_cast<size_t>(lengthB));
  else
    std::memset(out + lengthA, 0, static_cast<size_t>(lengthB));
  return sum;
}

kxhelper::ByteArrayTuple& operator+=(kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  a = a + b;
  return a;
}

std::ostream& operator<<(std::ostream& stream, const kxhelper::ByteArrayTuple& value)
{
  static const char digits[] = "0123456789abcdef";
  const uint64_t length = value.get<0>();
  if (length > 32)
    return stream << '{' << length << " bytes}";
  std::string text = "{0x";
  if (const unsigned char* bytes = value.get<1>().get())
  {
    for (uint64_t i = 0; i < length; ++i)
    {
      text.push_back(digits[bytes[i] >> 4]);
      text.push_back(digits[bytes[i] & 0x0F]);
    }
  }
  text.push_back('}');
  return stream << text;
}

} // namespace tuples
} // namespace boost
