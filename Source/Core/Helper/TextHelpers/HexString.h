#pragma once

// Hexadecimal texts of byte arrays for log lines.

#include <cstddef>
#include <string>

namespace kxhelper
{

// "0x" and two lower-case digits per byte, in buffer order or, reversed, last byte first.
std::wstring ToHexString(const unsigned char* bytes, size_t count, bool reversed);

// One line per 16 bytes: the offset as four digits, two spaces, each byte as two digits and a
// space, padding for a short last line, ten spaces and the bytes as characters (0x20 to 0x7F as
// themselves, others as "."), a line feed. Empty for no bytes. Meant for small buffers.
std::wstring HexDump(const unsigned char* bytes, size_t count);

} // namespace kxhelper
