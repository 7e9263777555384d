#pragma once

// Random bytes from a default source, without any set-up.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstddef>
#include <cstdint>

namespace kxencrypt
{

kxhelper::ByteArrayTuple GetRandomBytes(uint64_t length);
void FillRandomBytes(unsigned char* buffer, size_t length);

} // namespace kxencrypt
