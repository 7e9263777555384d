#pragma once

// An unsigned 64-bit value that remembers whether any addition on it overflowed. Sizes of
// buffers built from outside lengths are summed in one, so that a wrapped sum can never become
// a short allocation. The overflow flag is sticky; reading the value of an overflowed number
// throws SafeNumberException.

#include <cstdint>

namespace kxencrypt
{

class SafeNumber
{
public:
  SafeNumber() = default;
  explicit SafeNumber(uint64_t value)
    : m_Value(value)
  {
  }

  SafeNumber& operator+=(uint64_t operand);
  SafeNumber operator+(uint64_t operand) const;

  bool IsOverflowed() const { return m_Overflowed; }
  // Throws SafeNumberException once overflowed.
  uint64_t GetValue() const;

private:
  uint64_t m_Value = 0;
  bool m_Overflowed = false;
};

} // namespace kxencrypt
