#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstring>
#include <new>

namespace kxhelper
{

namespace
{

unsigned char* ByteArrayTupleAllocate(uint64_t length)
{
  if (length > SIZE_MAX)
    throw std::bad_alloc();
  return new unsigned char[static_cast<size_t>(length)];
}

} // namespace

boost::shared_array<unsigned char> AllocateSharedByteBuffer(uint64_t length)
{
  if (length == 0)
    return boost::shared_array<unsigned char>();
  return boost::shared_array<unsigned char>(ByteArrayTupleAllocate(length));
}

boost::shared_array<unsigned char> AllocateZeroedSharedByteBuffer(uint64_t length)
{
  boost::shared_array<unsigned char> buffer = AllocateSharedByteBuffer(length);
  if (buffer)
    std::memset(buffer.get(), 0, static_cast<size_t>(length));
  return buffer;
}

boost::shared_array<unsigned char> CopyToSharedByteBuffer(const void* source, uint64_t length)
{
  boost::shared_array<unsigned char> buffer = AllocateSharedByteBuffer(length);
  if (buffer)
    std::memcpy(buffer.get(), source, static_cast<size_t>(length));
  return buffer;
}

ByteArrayTuple MakeByteArrayTuple(uint64_t length)
{
  return ByteArrayTuple(length, AllocateSharedByteBuffer(length));
}

ByteArrayTuple MakeZeroedByteArrayTuple(uint64_t length)
{
  return ByteArrayTuple(length, AllocateZeroedSharedByteBuffer(length));
}

ByteArrayTuple MakeByteArrayTuple(const void* source, uint64_t length)
{
  return ByteArrayTuple(length, CopyToSharedByteBuffer(source, length));
}

ByteArrayTuple MakeByteArrayTuple(const std::vector<unsigned char>& bytes)
{
  return MakeByteArrayTuple(bytes.data(), bytes.size());
}

ByteArrayTuple CopyByteArrayTuple(const ByteArrayTuple& tuple)
{
  if (!tuple.get<1>())
    return ByteArrayTuple(0, boost::shared_array<unsigned char>());
  return MakeByteArrayTuple(tuple.get<1>().get(), tuple.get<0>());
}

} // namespace kxhelper
