#pragma once

// The 8-byte header in front of every packed key; all fields unsigned 16-bit little endian.
//   0 header size (written as 8; the body starts there)   2 body length
//   4 flags (bit 0 wrapping, bit 1 secret material)        6 key type

#include "Core/Helper/ByteArray/LittleEndian.h"

#include <cstdint>

namespace kxencrypt
{

struct StoredKeyHeader
{
  static constexpr uint16_t Size = 8;
  static constexpr uint16_t FlagWrapping = 0x1;
  static constexpr uint16_t FlagSecret = 0x2;

  uint16_t headerSize = Size;
  uint16_t bodyLength = 0;
  uint16_t flags = 0;
  uint16_t keyType = 0;

  // bytes must hold at least Size bytes.
  static StoredKeyHeader Read(const unsigned char* bytes)
  {
    StoredKeyHeader header;
    header.headerSize = kxhelper::LittleEndian::ReadU16(bytes);
    header.bodyLength = kxhelper::LittleEndian::ReadU16(bytes + 2);
    header.flags = kxhelper::LittleEndian::ReadU16(bytes + 4);
    header.keyType = kxhelper::LittleEndian::ReadU16(bytes + 6);
    return header;
  }

  void Write(unsigned char* bytes) const
  {
    kxhelper::LittleEndian::WriteU16(bytes, headerSize);
    kxhelper::LittleEndian::WriteU16(bytes + 2, bodyLength);
    kxhelper::LittleEndian::WriteU16(bytes + 4, flags);
    kxhelper::LittleEndian::WriteU16(bytes + 6, keyType);
  }
};

// The body of a packed RSA key: its own 8-byte header (size, nLen, eLen, dLen; dLen 0 in the
// public form), then n, e and d, unsigned big endian in minimal length.
struct PackedRSAKey
{
  static constexpr uint16_t HeaderSize = 8;

  uint16_t headerSize = HeaderSize;
  uint16_t nLen = 0;
  uint16_t eLen = 0;
  uint16_t dLen = 0;

  static PackedRSAKey Read(const unsigned char* bytes)
  {
    PackedRSAKey header;
    header.headerSize = kxhelper::LittleEndian::ReadU16(bytes);
    header.nLen = kxhelper::LittleEndian::ReadU16(bytes + 2);
    header.eLen = kxhelper::LittleEndian::ReadU16(bytes + 4);
    header.dLen = kxhelper::LittleEndian::ReadU16(bytes + 6);
    return header;
  }

  void Write(unsigned char* bytes) const
  {
    kxhelper::LittleEndian::WriteU16(bytes, headerSize);
    kxhelper::LittleEndian::WriteU16(bytes + 2, nLen);
    kxhelper::LittleEndian::WriteU16(bytes + 4, eLen);
    kxhelper::LittleEndian::WriteU16(bytes + 6, dLen);
  }
};

} // namespace kxencrypt
