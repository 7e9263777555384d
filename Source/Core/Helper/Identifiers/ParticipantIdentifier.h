#pragma once

// The 64-bit name of a participant in a session or meeting. The high half is read unsigned, the
// low half signed (callers build identifiers with a low half of -1). Value 0 is the invalid
// identifier that every reader returns when it finds none.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <iosfwd>

namespace kxhelper
{

class ParticipantIdentifier
{
public:
  // The process-wide identifier that stands for no participant (value 0).
  static const ParticipantIdentifier Invalid;

  constexpr ParticipantIdentifier() = default;
  constexpr explicit ParticipantIdentifier(uint64_t value)
    : m_Value(value)
  {
  }
  constexpr ParticipantIdentifier(uint32_t high, int32_t low)
    : m_Value((uint64_t(high) << 32) | uint64_t(static_cast<uint32_t>(low)))
  {
  }

  constexpr uint64_t GetValue() const { return m_Value; }
  constexpr uint32_t GetHigh() const { return static_cast<uint32_t>(m_Value >> 32); }
  constexpr int32_t GetLow() const { return static_cast<int32_t>(static_cast<uint32_t>(m_Value)); }
  // Both halves must be set.
  constexpr bool IsValid() const { return GetHigh() != 0 && GetLow() != 0; }

  // Orders by the value read as a signed 64-bit number.
  constexpr bool operator<(const ParticipantIdentifier& other) const
  {
    return static_cast<int64_t>(m_Value) < static_cast<int64_t>(other.m_Value);
  }
  constexpr bool operator==(const ParticipantIdentifier& other) const { return m_Value == other.m_Value; }
  constexpr bool operator!=(const ParticipantIdentifier& other) const { return m_Value != other.m_Value; }

  // 8 bytes, little endian.
  ByteArrayTuple ToByteArray() const;
  // The identifier in an 8-byte tuple; any other length (an absent parameter too) gives the
  // invalid identifier. Never throws.
  static ParticipantIdentifier FromByteArray(const ByteArrayTuple& tuple);

private:
  uint64_t m_Value = 0;
};

inline constexpr ParticipantIdentifier ParticipantIdentifier::Invalid{};

// "[high,low]": the high half unsigned, the low half signed, e.g. [123456789,-1].
std::wostream& operator<<(std::wostream& stream, const ParticipantIdentifier& identifier);

} // namespace kxhelper
