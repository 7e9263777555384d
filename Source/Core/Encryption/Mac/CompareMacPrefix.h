#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <cstdint>

namespace kxencrypt
{

// For received, possibly truncated tags: true when the shorter of the two is at least
// max(minimum, 16) bytes long and both agree on that many leading bytes.
bool CompareMacPrefix(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b, uint64_t minimum);
bool CompareMacPrefix(const kxhelper::CByteArrayWrapper& a, const kxhelper::CByteArrayWrapper& b, uint64_t minimum);

} // namespace kxencrypt
