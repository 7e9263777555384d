#pragma once

// Small conversions shared by the byte-array and binary-command tests.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <initializer_list>
#include <vector>

namespace ByteArrayTestHelpers
{

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? Bytes(data, data + tuple.get<0>()) : Bytes();
}

inline kxhelper::ByteArrayTuple Tuple(const Bytes& bytes)
{
  return kxhelper::MakeByteArrayTuple(bytes);
}

} // namespace ByteArrayTestHelpers
