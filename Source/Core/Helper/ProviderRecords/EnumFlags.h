#pragma once

// A set of flags over a small enumeration whose last flag is named LastValue: value n of the
// enumeration is bit n of a 64-bit mask. Values beyond LastValue are refused (and logged) rather
// than silently widening the set, since the set often travels as a narrower field on the wire.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace kxhelper
{

namespace EnumFlagsDetail
{
// Logs "EnumFlags::With: given value %1% beyond LastValue" at level 300.
void LogValueBeyondLast(uint64_t value);
} // namespace EnumFlagsDetail

template <typename Enum, Enum Last = Enum::LastValue>
class EnumFlags
{
  static_assert(std::is_enum<Enum>::value, "EnumFlags needs an enumeration");
  static_assert(static_cast<uint64_t>(Last) < 64, "EnumFlags holds at most 64 flags");

public:
  using Underlying = std::underlying_type_t<Enum>;

  EnumFlags() = default;
  EnumFlags(std::initializer_list<Enum> values)
  {
    for (Enum value : values)
      With(value);
  }
  // A set read back from its mask; bits beyond LastValue are dropped.
  static EnumFlags FromMask(uint64_t mask)
  {
    EnumFlags flags;
    flags.m_Mask = mask & AllBits();
    return flags;
  }

  // Sets the flag's bit; a value beyond LastValue sets nothing and is logged.
  EnumFlags& With(Enum value)
  {
    const uint64_t index = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Underlying>>(value));
    if (index > static_cast<uint64_t>(Last))
    {
      EnumFlagsDetail::LogValueBeyondLast(index);
      return *this;
    }
    m_Mask |= uint64_t(1) << index;
    return *this;
  }
  EnumFlags& Without(Enum value)
  {
    const uint64_t index = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Underlying>>(value));
    if (index <= static_cast<uint64_t>(Last))
      m_Mask &= ~(uint64_t(1) << index);
    return *this;
  }
  bool Has(Enum value) const
  {
    const uint64_t index = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Underlying>>(value));
    return index <= static_cast<uint64_t>(Last) && (m_Mask & (uint64_t(1) << index)) != 0;
  }
  bool IsEmpty() const { return m_Mask == 0; }
  uint64_t GetMask() const { return m_Mask; }

  bool operator==(const EnumFlags& other) const { return m_Mask == other.m_Mask; }
  bool operator!=(const EnumFlags& other) const { return m_Mask != other.m_Mask; }

private:
  static constexpr uint64_t AllBits()
  {
    return static_cast<uint64_t>(Last) == 63 ? ~uint64_t(0) : (uint64_t(1) << (static_cast<uint64_t>(Last) + 1)) - 1;
  }

  uint64_t m_Mask = 0;
};

} // namespace kxhelper
