#pragma once

// The one-bit rotation of payload bytes on the wire. The buffer is one bit string, most
// significant bit of the first byte first. No key, no state: the two are exact inverses.

#include <cstddef>

namespace kxhelper
{

// Rotates right by one bit in place; the lowest bit of the last byte becomes the highest bit of
// the first. Length 0 is left alone; bytes must be valid for any other length.
void BitScramble(unsigned char* bytes, size_t length);
// Rotates left by one bit in place. A null buffer with a length is logged and left alone.
void BitDescramble(unsigned char* bytes, size_t length);

} // namespace kxhelper
