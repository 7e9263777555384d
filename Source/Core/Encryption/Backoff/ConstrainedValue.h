#pragma once

#include <cstdint>
#include <limits>

namespace kxencrypt
{

namespace ConstrainedValueDetail
{
// Throws std::invalid_argument "value out of range".
[[noreturn]] void ThrowOutOfRange();
} // namespace ConstrainedValueDetail

// A number that is known to lie in [Minimum, Maximum]. The conversion from a plain value is
// implicit on purpose: handing 0 to a function that takes an attempt number throws at the call.
template <typename T, T Minimum, T Maximum>
class ConstrainedValue
{
  static_assert(Minimum <= Maximum, "empty range");

public:
  ConstrainedValue(T value)
    : m_Value(value)
  {
    if (value < Minimum || value > Maximum)
      ConstrainedValueDetail::ThrowOutOfRange();
  }

  T Get() const { return m_Value; }
  operator T() const { return m_Value; }

private:
  T m_Value;
};

} // namespace kxencrypt
