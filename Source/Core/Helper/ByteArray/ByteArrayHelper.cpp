#include "Core/Helper/ByteArray/ByteArrayHelper.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Std/CException.h"

#include <boost/format.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstring>
#include <limits>

namespace ByteArrayHelper
{

namespace
{

template <typename T>
kxhelper::ByteArrayTuple ByteArrayHelperFromLE(T value)
{
  kxhelper::ByteArrayTuple tuple = kxhelper::MakeByteArrayTuple(sizeof(T));
  kxhelper::LittleEndian::Write(tuple.get<1>().get(), value);
  return tuple;
}

void ByteArrayHelperAppendUnit(unsigned char*& out, uint32_t unit)
{
  kxhelper::LittleEndian::WriteU16(out, static_cast<uint16_t>(unit));
  out += 2;
}

} // namespace

kxhelper::ByteArrayTuple FromInt(int32_t value)
{
  return ByteArrayHelperFromLE(value);
}

kxhelper::ByteArrayTuple FromUInt(uint32_t value)
{
  return ByteArrayHelperFromLE(value);
}

kxhelper::ByteArrayTuple FromINT64(int64_t value)
{
  return ByteArrayHelperFromLE(value);
}

kxhelper::ByteArrayTuple FromBool(bool value)
{
  const unsigned char byte = value ? 1 : 0;
  return kxhelper::MakeByteArrayTuple(&byte, 1);
}

kxhelper::ByteArrayTuple FromUUID(const boost::uuids::uuid& value)
{
  return kxhelper::MakeByteArrayTuple(value.data, sizeof(value.data));
}

kxhelper::ByteArrayTuple FromWString(const std::wstring& text, bool withTerminator)
{
  uint64_t units = withTerminator ? 1 : 0;
  for (wchar_t c : text)
  {
    const uint32_t cp = static_cast<uint32_t>(c);
    if (cp < 0xD800 || (cp > 0xDFFF && cp < 0x10000))
      units += 1;
    else if (cp >= 0x10000 && cp <= 0x10FFFF)
      units += 2;
  }
  kxhelper::ByteArrayTuple tuple = kxhelper::MakeByteArrayTuple(units * 2);
  unsigned char* out = tuple.get<1>().get();
  for (wchar_t c : text)
  {
    const uint32_t cp = static_cast<uint32_t>(c);
    if (cp < 0xD800 || (cp > 0xDFFF && cp < 0x10000))
    {
      ByteArrayHelperAppendUnit(out, cp);
    }
    else if (cp >= 0x10000 && cp <= 0x10FFFF)
    {
      const uint32_t v = cp - 0x10000;
      ByteArrayHelperAppendUnit(out, 0xD800 + (v >> 10));
      ByteArrayHelperAppendUnit(out, 0xDC00 + (v & 0x3FF));
    }
  }
  if (withTerminator)
    ByteArrayHelperAppendUnit(out, 0);
  return tuple;
}

kxhelper::ByteArrayTuple FromUTF8String(const std::string& text)
{
  return kxhelper::MakeByteArrayTuple(text.data(), text.size());
}

std::wstring ToWString(const unsigned char* bytes, uint64_t length, bool withTerminator)
{
  uint64_t units = bytes ? length / 2 : 0;
  if (withTerminator && units > 0)
    --units;
  std::wstring text;
  text.reserve(static_cast<size_t>(units));
  for (uint64_t i = 0; i < units; ++i)
  {
    const uint32_t unit = kxhelper::LittleEndian::ReadU16(bytes + 2 * i);
    if (unit < 0xD800 || unit > 0xDFFF)
    {
      text.push_back(static_cast<wchar_t>(unit));
    }
    else if (unit < 0xDC00 && i + 1 < units)
    {
      const uint32_t low = kxhelper::LittleEndian::ReadU16(bytes + 2 * i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF)
      {
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
      }
    }
    // Any other surrogate is unpaired and dropped.
  }
  return text;
}

std::wstring ToWString(const kxhelper::ByteArrayTuple& tuple, bool withTerminator)
{
  const auto [bytes, length] = Detail::Bytes(tuple);
  return ToWString(bytes, length, withTerminator);
}

std::string ToUTF8String(const kxhelper::ByteArrayTuple& tuple)
{
  const auto [bytes, length] = Detail::Bytes(tuple);
  return length ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)) : std::string();
}

std::vector<uint32_t> ToUIntVector(const kxhelper::ByteArrayTuple& tuple)
{
  const auto [bytes, length] = Detail::Bytes(tuple);
  std::vector<uint32_t> values(static_cast<size_t>(length / 4));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = kxhelper::LittleEndian::ReadU32(bytes + 4 * i);
  return values;
}

namespace Detail
{

void ThrowLengthNotReadable(uint64_t bytesLeft)
{
  throw kxstd::CException(
      (boost::format("ByteArrayHelper::ByteArrayTupleToVector(): length could not be read, bytesLeft=%1%") % bytesLeft)
          .str());
}

void ThrowLengthTooLarge(uint32_t length, uint64_t bytesLeft)
{
  throw kxstd::CException((boost::format("ByteArrayHelper::ByteArrayTupleToVector(): length (%1%) is larger than "
                                         "bytes left in buffer (%2%)") %
                           length % bytesLeft)
                              .str());
}

kxhelper::ByteArrayTuple PackElements(const std::vector<kxhelper::ByteArrayTuple>& elements)
{
  uint64_t total = 0;
  for (const kxhelper::ByteArrayTuple& element : elements)
  {
    // The length field holds 32 bits; a longer element would pack as a different sequence.
    if (element.get<0>() > std::numeric_limits<uint32_t>::max())
      throw kxstd::CException("ByteArrayHelper::VectorToByteArrayTuple(): element too long");
    total += 4 + Bytes(element).second;
  }
  kxhelper::ByteArrayTuple packed = kxhelper::MakeByteArrayTuple(total);
  unsigned char* out = packed.get<1>().get();
  for (const kxhelper::ByteArrayTuple& element : elements)
  {
    const auto [bytes, length] = Bytes(element);
    kxhelper::LittleEndian::WriteU32(out, static_cast<uint32_t>(length));
    out += 4;
    if (length)
      std::memcpy(out, bytes, static_cast<size_t>(length));
    out += length;
  }
  return packed;
}

} // namespace Detail

} // namespace ByteArrayHelper

template <typename T>
T DeserializeInteger(const kxhelper::ByteArrayTuple& tuple)
{
  static_assert(sizeof(T) == 4, "DeserializeInteger reads 32-bit values");
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  if (length != 4)
    throw kxstd::CException("DeserializeInteger(): buffer size does not fit");
  return kxhelper::LittleEndian::Read<T>(bytes);
}

template int32_t DeserializeInteger<int32_t>(const kxhelper::ByteArrayTuple&);
template uint32_t DeserializeInteger<uint32_t>(const kxhelper::ByteArrayTuple&);

int8_t DeserializeInteger8(const kxhelper::ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  if (length != 1)
    throw kxstd::CException("DeserializeInteger8(): buffer size does not fit");
  return static_cast<int8_t>(bytes[0]);
}

boost::uuids::uuid DeserializeUUID(const kxhelper::ByteArrayTuple& tuple)
{
  const auto [bytes, length] = ByteArrayHelper::Detail::Bytes(tuple);
  if (length < 16)
    throw kxstd::CException("DeserializeUUID(): buffer size does not fit");
  boost::uuids::uuid value;
  std::memcpy(value.data, bytes, 16);
  return value;
}
