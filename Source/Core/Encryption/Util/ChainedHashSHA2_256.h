#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace kxencrypt
{

// SHA-256(SHA-256(a) || b), 32 bytes, for the legacy login keys. Empty (length 0) when a or b is
// empty; nothing is hashed then.
kxhelper::ByteArrayTuple ChainedHashSHA2_256(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b);

} // namespace kxencrypt
