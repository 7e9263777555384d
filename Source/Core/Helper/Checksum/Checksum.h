#pragma once

// The two 32-bit checksums of the code base. Crc32 guards data on the wire (master-channel
// packing, buddy payloads): both ends must compute exactly the same value. Crc32C keys caches and
// hashes addresses; it is the raw Castagnoli remainder (register 0, no inversion), not the
// conditioned CRC-32C of iSCSI.

#include <cstdint>

namespace kxhelper
{

// zlib's crc32(0, data, length). A null buffer or length 0 gives 0.
uint32_t Crc32(const unsigned char* data, uint64_t length);
// Castagnoli polynomial, register starting at 0, no final inversion. A null buffer or length 0
// gives 0.
uint32_t Crc32C(const unsigned char* data, uint64_t length);

// A checksum state is a 32-bit register. Init sets it to 0; Free does nothing and exists so that
// owners release the state symmetrically.
void InitChecksumState(uint32_t& state);
void FreeChecksumState(uint32_t& state);

} // namespace kxhelper
