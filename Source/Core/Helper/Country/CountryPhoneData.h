#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace PhoneWidgetType
{

// One dial-in entry of the phone-conference table, as the master server sends it.
struct CountryPhoneData
{
  uint32_t id = 0;
  std::wstring countryName;
  std::wstring countryCode; // the calling code without "+"; "-2" marks the entry of all others
  std::wstring phoneNumber;
  std::wstring rate;
  uint32_t flags = 0;
  bool isZelioNumber = false; // set by the phone table; not part of the byte form
  std::wstring description;   // shown in parentheses after the country name

  // Byte form, little endian: u32 id; countryName, countryCode, phoneNumber, rate, each a u16
  // unit count and that many 16-bit units (each character's low 16 bits); u32 flags; the
  // description in the same counted form. A text longer than 65535 units is cut to 65535.
  ByteArrayTuple Serialize() const;
  // Never fails: a fixed-width field the input does not wholly cover reads as 0, a missing unit
  // of the first four texts as a NUL character, and the description ends with its last whole
  // unit. isZelioNumber stays false.
  static CountryPhoneData Deserialize(const ByteArrayTuple& bytes);

  // Entries with country code "-2" come last; the others by lower-cased country name.
  bool operator<(const CountryPhoneData& other) const;
  bool operator==(const CountryPhoneData& other) const;
  bool operator!=(const CountryPhoneData& other) const { return !(*this == other); }

  bool MatchesFilter(uint64_t mask) const;
};

ByteArrayTuple CountryPhoneDataToByteArray(const CountryPhoneData& data);
CountryPhoneData CountryPhoneDataFromByteArray(const ByteArrayTuple& bytes);

} // namespace PhoneWidgetType
} // namespace kxhelper
