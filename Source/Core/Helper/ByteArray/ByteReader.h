#pragma once

// A bounds-checked cursor over bytes that came from outside: every read checks the bytes left
// first, so a caller never indexes past the end. A read that does not fit consumes nothing and
// answers false; the caller decides what a short layout means (an error, a default, a wait).

#include "Core/Helper/ByteArray/LittleEndian.h"

#include <cstdint>
#include <cstring>

namespace kxhelper
{

class ByteReader
{
public:
  // Null bytes read as none, whatever the length says.
  ByteReader(const unsigned char* bytes, uint64_t length)
    : m_Bytes(bytes)
    , m_Length(bytes ? length : 0)
  {
  }

  uint64_t GetPosition() const { return m_Position; }
  uint64_t GetRemaining() const { return m_Length - m_Position; }
  bool Has(uint64_t count) const { return GetRemaining() >= count; }
  bool AtEnd() const { return m_Position == m_Length; }
  // The next unread byte (the end when none is left).
  const unsigned char* Current() const { return m_Bytes + m_Position; }

  // A little-endian integer field.
  template <typename T>
  bool Read(T& value)
  {
    if (!Has(sizeof(T)))
      return false;
    value = LittleEndian::Read<T>(m_Bytes + m_Position);
    m_Position += sizeof(T);
    return true;
  }

  // A field of which the bytes past the end read as zero (layouts whose tail may be cut off);
  // moves on by the field's width, at most to the end.
  template <typename T>
  T ReadZeroPadded()
  {
    unsigned char field[sizeof(T)] = {};
    const uint64_t available = GetRemaining() < sizeof(T) ? GetRemaining() : sizeof(T);
    if (available != 0)
      std::memcpy(field, m_Bytes + m_Position, static_cast<size_t>(available));
    m_Position += available;
    return LittleEndian::Read<T>(field);
  }

  // A view of the next count bytes, valid as long as the bytes read from.
  bool ReadBytes(uint64_t count, const unsigned char*& bytes)
  {
    if (!Has(count))
      return false;
    bytes = m_Bytes + m_Position;
    m_Position += count;
    return true;
  }

  bool Skip(uint64_t count)
  {
    if (!Has(count))
      return false;
    m_Position += count;
    return true;
  }

  void SkipToEnd() { m_Position = m_Length; }

private:
  const unsigned char* m_Bytes;
  uint64_t m_Length;
  uint64_t m_Position = 0;
};

} // namespace kxhelper
