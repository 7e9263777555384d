#pragma once

// Codecs between single typed values and parameter bytes, and the length-prefixed packing of a
// sequence of elements into one byte array. All numbers are little endian; wide texts travel as
// UTF-16LE. A tuple whose length is not 0 but which has no buffer (a borrowed command parameter
// read back) counts as holding no bytes: no reader here ever reads through a missing buffer.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/LittleEndian.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace boost
{
namespace uuids
{
struct uuid;
}
} // namespace boost

namespace ByteArrayHelper
{

kxhelper::ByteArrayTuple FromInt(int32_t value);
kxhelper::ByteArrayTuple FromUInt(uint32_t value);
kxhelper::ByteArrayTuple FromINT64(int64_t value);
kxhelper::ByteArrayTuple FromBool(bool value);
kxhelper::ByteArrayTuple FromUUID(const boost::uuids::uuid& value);
// UTF-32 to UTF-16LE; code points that UTF-16 cannot carry (surrogates, above U+10FFFF) are
// skipped. With the terminator a zero unit follows, so an empty text gives two zero bytes.
kxhelper::ByteArrayTuple FromWString(const std::wstring& text, bool withTerminator);
kxhelper::ByteArrayTuple FromUTF8String(const std::string& text);

// length / 2 UTF-16LE units (an odd last byte is ignored); with the terminator the last unit is
// dropped unseen. Unpaired surrogates are dropped. The bytes need not be aligned.
std::wstring ToWString(const unsigned char* bytes, uint64_t length, bool withTerminator);
std::wstring ToWString(const kxhelper::ByteArrayTuple& tuple, bool withTerminator);
std::string ToUTF8String(const kxhelper::ByteArrayTuple& tuple);
// length / 4 values; a remainder of 1 to 3 bytes is ignored.
std::vector<uint32_t> ToUIntVector(const kxhelper::ByteArrayTuple& tuple);

namespace Detail
{
// The bytes a reader may use: the buffer and the length, or nothing when there is no buffer.
inline std::pair<const unsigned char*, uint64_t> Bytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? std::make_pair(data, tuple.get<0>()) : std::make_pair(data, uint64_t(0));
}
[[noreturn]] void ThrowLengthNotReadable(uint64_t bytesLeft);
[[noreturn]] void ThrowLengthTooLarge(uint32_t length, uint64_t bytesLeft);
// Writes the packed sequence of the given element tuples into one new tuple.
kxhelper::ByteArrayTuple PackElements(const std::vector<kxhelper::ByteArrayTuple>& elements);
} // namespace Detail

// Packs each element as its 4-byte length and its bytes, with no count and no terminator. An
// element of 4 GiB or more cannot be described by its length field and throws
// kxstd::CException instead of packing corrupt bytes. Converter: element -> ByteArrayTuple.
template <typename Iterator, typename Converter>
kxhelper::ByteArrayTuple VectorToByteArrayTuple(Iterator begin, Iterator end, Converter converter)
{
  std::vector<kxhelper::ByteArrayTuple> elements;
  if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                  typename std::iterator_traits<Iterator>::iterator_category>)
    elements.reserve(static_cast<size_t>(std::distance(begin, end)));
  for (; begin != end; ++begin)
    elements.push_back(converter(*begin));
  return Detail::PackElements(elements);
}

template <typename Container, typename Converter>
kxhelper::ByteArrayTuple VectorToByteArrayTuple(const Container& elements, Converter converter)
{
  return VectorToByteArrayTuple(std::begin(elements), std::end(elements), converter);
}

// Unpacks a packed sequence: (bytes consumed, elements). Throws kxstd::CException on a
// truncated length field or a record running past the end; a converter's exception passes
// through. Converter: const ByteArrayTuple& -> element; each element gets a buffer of its own.
template <typename Converter>
auto ByteArrayTupleToVector(const kxhelper::ByteArrayTuple& tuple, Converter converter)
    -> std::pair<uint64_t, std::vector<std::decay_t<decltype(converter(tuple))>>>
{
  using Element = std::decay_t<decltype(converter(tuple))>;
  std::pair<uint64_t, std::vector<Element>> result(0, std::vector<Element>());
  const auto [start, length] = Detail::Bytes(tuple);
  uint64_t pos = 0;
  while (pos < length)
  {
    uint64_t bytesLeft = length - pos;
    if (bytesLeft < 4)
      Detail::ThrowLengthNotReadable(bytesLeft);
    const uint32_t elementLength = kxhelper::LittleEndian::ReadU32(start + pos);
    pos += 4;
    bytesLeft -= 4;
    if (bytesLeft < elementLength)
      Detail::ThrowLengthTooLarge(elementLength, bytesLeft);
    const kxhelper::ByteArrayTuple element = kxhelper::MakeByteArrayTuple(start + pos, elementLength);
    result.second.push_back(converter(element));
    pos += elementLength;
  }
  result.first = pos;
  return result;
}

} // namespace ByteArrayHelper

// Fixed-size readers: each throws kxstd::CException "<name>(): buffer size does not fit" when the
// length is not accepted. DeserializeInteger<uint32_t> is the unsigned form.
template <typename T = int32_t>
T DeserializeInteger(const kxhelper::ByteArrayTuple& tuple);
extern template int32_t DeserializeInteger<int32_t>(const kxhelper::ByteArrayTuple&);
extern template uint32_t DeserializeInteger<uint32_t>(const kxhelper::ByteArrayTuple&);
int8_t DeserializeInteger8(const kxhelper::ByteArrayTuple& tuple);
// 16 bytes or more; the first 16 make the uuid.
boost::uuids::uuid DeserializeUUID(const kxhelper::ByteArrayTuple& tuple);
