#pragma once

// Keys from passwords: PBKDF2-HMAC-SHA1. The salt-seed forms use the SHA-1 digest of the seed's
// four little-endian bytes as salt and 1000 iterations. Each replaces key with a new buffer of
// length bytes, wiped when its last owner releases it; a length of 0 asks for 32 and is set to 32.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_array.hpp>

#include <cstdint>
#include <string>

namespace kxhelper
{

// The password as UTF-16LE without terminator.
void DeriveKeyFromPassword(const std::wstring& password, int saltSeed, boost::shared_array<unsigned char>& key,
                           uint64_t& length);
void DeriveKeyFromPassword(const ByteArrayTuple& password, int saltSeed, boost::shared_array<unsigned char>& key,
                           uint64_t& length);
// 0 (or a negative count) means 1000 iterations.
void DeriveKeyFromPassword(const ByteArrayTuple& password, const ByteArrayTuple& salt,
                           boost::shared_array<unsigned char>& key, uint64_t& length, int iterations);

} // namespace kxhelper
