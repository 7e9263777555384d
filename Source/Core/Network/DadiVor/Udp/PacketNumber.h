#pragma once

// The packet number of the UDP transport: an unsigned 32-bit value that wraps, plus a none flag.
// None is the value 0 with the flag set; arithmetic and assignment clear the flag, and none
// counts as 0 in arithmetic. Equality compares the values only. b comes after a when
// (b - a) mod 2^32 lies in 1 to 0x7FFFFFFE.

#include <cstdint>

namespace kxdadivor
{

class PacketNumber
{
public:
  constexpr PacketNumber() = default;
  constexpr explicit PacketNumber(uint32_t value)
    : m_Value(value)
  {
  }

  static constexpr PacketNumber None()
  {
    PacketNumber number;
    number.m_None = true;
    return number;
  }

  constexpr bool IsNone() const { return m_None; }
  constexpr uint32_t Value() const { return m_Value; }

  PacketNumber& operator=(uint32_t value)
  {
    m_Value = value;
    m_None = false;
    return *this;
  }
  PacketNumber& operator++()
  {
    ++m_Value;
    m_None = false;
    return *this;
  }
  PacketNumber operator++(int)
  {
    PacketNumber before = *this;
    ++*this;
    return before;
  }
  PacketNumber& operator+=(uint32_t amount)
  {
    m_Value += amount;
    m_None = false;
    return *this;
  }
  PacketNumber& operator-=(uint32_t amount)
  {
    m_Value -= amount;
    m_None = false;
    return *this;
  }
  friend PacketNumber operator+(PacketNumber number, uint32_t amount) { return number += amount; }
  friend PacketNumber operator-(PacketNumber number, uint32_t amount) { return number -= amount; }
  // The wrapping distance from b to a: (a - b) mod 2^32.
  friend uint32_t operator-(PacketNumber a, PacketNumber b) { return a.m_Value - b.m_Value; }

  friend bool operator==(PacketNumber a, PacketNumber b) { return a.m_Value == b.m_Value; }
  friend bool operator!=(PacketNumber a, PacketNumber b) { return a.m_Value != b.m_Value; }

  // True when `later` comes after `earlier` in wrap-around order.
  static bool IsAfter(PacketNumber later, PacketNumber earlier)
  {
    const uint32_t distance = later.m_Value - earlier.m_Value;
    return distance >= 1 && distance <= 0x7FFFFFFEu;
  }

private:
  uint32_t m_Value = 0;
  bool m_None = false;
};

// Wrap-around order, for ordered containers of packet numbers that stay within half the range.
struct PacketNumberLess
{
  bool operator()(PacketNumber a, PacketNumber b) const { return PacketNumber::IsAfter(b, a); }
};

} // namespace kxdadivor
