#pragma once

// Value operations on byte-array tuples: making, sharing and deep-copying them, comparing,
// ordering (for map keys), joining and printing them for logs.
//
// The comparison, joining and printing operators sit in boost::tuples, the namespace of the
// tuple type itself, so that argument-dependent lookup finds them from every namespace (a
// global operator would be hidden by any operator declared nearer the call). Being exact
// matches, they also win over boost's element-wise tuple_comparison.hpp templates, which would
// compare buffer addresses instead of bytes.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <iosfwd>

namespace ByteArrayHelper
{

// length bytes of undefined contents; no buffer for length 0.
kxhelper::ByteArrayTuple Create(uint64_t length);
// A new copy of the bytes; null bytes or length 0 give the empty value.
kxhelper::ByteArrayTuple FromBytes(const void* bytes, uint64_t length);
// share: the value holds the given buffer itself. Otherwise a copy of its first length bytes
// (a missing buffer copies as the empty value).
kxhelper::ByteArrayTuple FromBuffer(const boost::shared_array<unsigned char>& buffer, uint64_t length, bool share);
kxhelper::ByteArrayTuple CopyOrShare(const kxhelper::ByteArrayTuple& value, bool share);
// Deep copy; a value without a buffer copies as the empty value.
kxhelper::ByteArrayTuple Copy(const kxhelper::ByteArrayTuple& value);

inline uint64_t GetLength(const kxhelper::ByteArrayTuple& value)
{
  return value.get<0>();
}
inline const boost::shared_array<unsigned char>& GetBuffer(const kxhelper::ByteArrayTuple& value)
{
  return value.get<1>();
}
// True for length 0 and for a length without a buffer.
inline bool IsEmpty(const kxhelper::ByteArrayTuple& value)
{
  return value.get<0>() == 0 || !value.get<1>();
}

} // namespace ByteArrayHelper

namespace boost
{
namespace tuples
{

// Equal lengths and either no buffer on both sides or the same bytes in both buffers.
bool operator==(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);
bool operator!=(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);
// A strict weak order: empty values first, all equivalent; then bytewise (unsigned), a proper
// prefix before the longer value.
bool operator<(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);
// A new buffer with a's bytes followed by b's; a side without a buffer adds zero bytes of its
// length.
kxhelper::ByteArrayTuple operator+(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);
kxhelper::ByteArrayTuple& operator+=(kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);
// "{0x0a1b}" for up to 32 bytes, "{33 bytes}" beyond.
std::ostream& operator<<(std::ostream& stream, const kxhelper::ByteArrayTuple& value);

} // namespace tuples
} // namespace boost
