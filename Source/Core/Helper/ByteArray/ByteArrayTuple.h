#pragma once

// The one value in which raw bytes travel: a byte count and a reference-counted buffer. Copies
// share the buffer; whoever hands a tuple on no longer writes into its bytes. Tuples made here
// carry no buffer when their length is 0.

#include <boost/shared_array.hpp>
#include <boost/tuple/tuple.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{

using ByteArrayTuple = boost::tuple<uint64_t, boost::shared_array<unsigned char>>;

// n bytes of undefined contents; no buffer for n = 0.
boost::shared_array<unsigned char> AllocateSharedByteBuffer(uint64_t length);
// n zero bytes; no buffer for n = 0.
boost::shared_array<unsigned char> AllocateZeroedSharedByteBuffer(uint64_t length);
// A copy of n source bytes; the source is not read when n = 0.
boost::shared_array<unsigned char> CopyToSharedByteBuffer(const void* source, uint64_t length);

ByteArrayTuple MakeByteArrayTuple(uint64_t length);
ByteArrayTuple MakeZeroedByteArrayTuple(uint64_t length);
ByteArrayTuple MakeByteArrayTuple(const void* source, uint64_t length);
ByteArrayTuple MakeByteArrayTuple(const std::vector<unsigned char>& bytes);
// Deep copy: the same length and a buffer of its own. A tuple without a buffer copies as empty.
ByteArrayTuple CopyByteArrayTuple(const ByteArrayTuple& tuple);

} // namespace kxhelper
