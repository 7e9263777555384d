#pragma once

// Little-endian reads and writes of wire fields, byte by byte, so they work at any address.

#include <cstdint>

namespace kxhelper
{
namespace LittleEndian
{

inline uint16_t ReadU16(const unsigned char* bytes)
{
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadU32(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

inline uint64_t ReadU64(const unsigned char* bytes)
{
  return uint64_t(ReadU32(bytes)) | (uint64_t(ReadU32(bytes + 4)) << 32);
}

inline void WriteU16(unsigned char* bytes, uint16_t value)
{
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void WriteU32(unsigned char* bytes, uint32_t value)
{
  WriteU16(bytes, static_cast<uint16_t>(value));
  WriteU16(bytes + 2, static_cast<uint16_t>(value >> 16));
}

inline void WriteU64(unsigned char* bytes, uint64_t value)
{
  WriteU32(bytes, static_cast<uint32_t>(value));
  WriteU32(bytes + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace LittleEndian
} // namespace kxhelper
