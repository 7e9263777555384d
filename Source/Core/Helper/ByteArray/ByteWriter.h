#pragma once

// Appends a byte layout to a buffer: little-endian integer fields and raw bytes, in order.

#include "Core/Helper/ByteArray/LittleEndian.h"

#include <cstddef>
#include <vector>

namespace kxhelper
{

class ByteWriter
{
public:
  explicit ByteWriter(std::vector<unsigned char>& buffer)
    : m_Buffer(buffer)
  {
  }

  template <typename T>
  void Write(T value)
  {
    const size_t at = m_Buffer.size();
    m_Buffer.resize(at + sizeof(T));
    LittleEndian::Write(m_Buffer.data() + at, value);
  }

  void WriteBytes(const unsigned char* bytes, size_t count)
  {
    if (count != 0)
      m_Buffer.insert(m_Buffer.end(), bytes, bytes + count);
  }

  size_t GetSize() const { return m_Buffer.size(); }

private:
  std::vector<unsigned char>& m_Buffer;
};

} // namespace kxhelper
