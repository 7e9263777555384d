#include "Core/Encryption/Util/SafeNumber.h"

#include "Core/Encryption/Util/SafeNumberException.h"

namespace kxencrypt
{

SafeNumber& SafeNumber::operator+=(uint64_t operand)
{
  uint64_t sum = 0;
  if (__builtin_add_overflow(m_Value, operand, &sum))
    m_Overflowed = true;
  m_Value = sum;
  return *this;
}

SafeNumber SafeNumber::operator+(uint64_t operand) const
{
  SafeNumber result(*this);
  result += operand;
  return result;
}

uint64_t SafeNumber::GetValue() const
{
  if (m_Overflowed)
    throw SafeNumberException();
  return m_Value;
}

} // namespace kxencrypt
