#pragma once

// Little-endian reads and writes of wire fields, byte by byte, so they work at any address.
// The helper library's one codec for such fields: every byte layout goes through it (see
// ByteReader and ByteWriter for cursors over a whole layout).

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kxhelper
{
namespace LittleEndian
{

// The low `width` bytes (0 to 8) of a field of any width; bytes above it are zero.
inline uint64_t ReadWidth(const unsigned char* bytes, size_t width)
{
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= uint64_t(bytes[i]) << (8 * i);
  return value;
}

inline void WriteWidth(unsigned char* bytes, uint64_t value, size_t width)
{
  for (size_t i = 0; i < width; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Any integer type; signed values travel in two's complement.
template <typename T>
T Read(const unsigned char* bytes)
{
  static_assert(std::is_integral_v<T> && sizeof(T) <= 8, "integer fields only");
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value = static_cast<U>(value | (U(bytes[i]) << (8 * i)));
  return static_cast<T>(value);
}

template <typename T>
void Write(unsigned char* bytes, T value)
{
  static_assert(std::is_integral_v<T> && sizeof(T) <= 8, "integer fields only");
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline uint16_t ReadU16(const unsigned char* bytes)
{
  return Read<uint16_t>(bytes);
}

inline uint32_t ReadU32(const unsigned char* bytes)
{
  return Read<uint32_t>(bytes);
}

inline uint64_t ReadU64(const unsigned char* bytes)
{
  return Read<uint64_t>(bytes);
}

inline void WriteU16(unsigned char* bytes, uint16_t value)
{
  Write(bytes, value);
}

inline void WriteU32(unsigned char* bytes, uint32_t value)
{
  Write(bytes, value);
}

inline void WriteU64(unsigned char* bytes, uint64_t value)
{
  Write(bytes, value);
}

} // namespace LittleEndian
} // namespace kxhelper
