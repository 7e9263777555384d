#pragma once

// A harness's input read front to back; past its end every read gives zeros (or no bytes), so a
// short input is still a whole script. Multi-byte numbers are little-endian.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxdadivorfuzz
{

class FuzzInput
{
public:
  FuzzInput(const uint8_t* data, size_t size)
    : m_Data(data)
    , m_Size(size)
  {
  }
  bool Empty() const { return m_At >= m_Size; }
  uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
  // Each byte read in its own statement: the operands of one expression have no order.
  uint16_t U16()
  {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  uint32_t U32()
  {
    const uint32_t low = U16();
    return low | uint32_t(U16()) << 16;
  }
  // Up to count bytes; fewer at the end.
  const uint8_t* Take(size_t count, size_t& taken)
  {
    taken = std::min(count, m_Size - std::min(m_At, m_Size));
    const uint8_t* at = m_Data + std::min(m_At, m_Size);
    m_At += taken;
    return at;
  }
  std::vector<unsigned char> Bytes(size_t count)
  {
    size_t taken = 0;
    const uint8_t* at = Take(count, taken);
    return std::vector<unsigned char>(at, at + taken);
  }

private:
  const uint8_t* m_Data;
  size_t m_Size;
  size_t m_At = 0;
};

} // namespace kxdadivorfuzz
