#pragma once

// The value of every setting: one of twelve alternatives in a fixed order (the domains, the typed
// reads and the change signals dispatch on the index, and it is the same order as the value of a
// binary-command parameter, AnyValue):
//   0 undefined, 1 int32, 2 wide text, 3 bool, 4 byte array, 5 int32 vector, 6 wide-text vector,
//   7 bool vector, 8 int64, 9 byte-array vector, 10 int64 vector, 11 double.
// Nothing in the settings store converts between alternatives. Copies of byte arrays share the
// bytes.
//
// Equality is the settings store's own: the same alternative with equal contents, byte arrays by
// length and bytes, doubles closer than 2^-52 (a NaN is never equal). An int32 1 differs from an
// int64 1.

#include "Core/Helper/BCommand/AnyValue.h"

#include <iosfwd>

namespace kxhelper
{

class SettingVariant : public AnyValueVariant
{
public:
  using Index = AnyValue::Index;

  SettingVariant() = default;
  using AnyValueVariant::AnyValueVariant;
  using AnyValueVariant::operator=;
  // Also takes an AnyValue (its base); inherited constructors never stand in for these two.
  SettingVariant(const AnyValueVariant& value)
    : AnyValueVariant(value)
  {
  }
  SettingVariant(AnyValueVariant&& value)
    : AnyValueVariant(std::move(value))
  {
  }
  // A text literal would otherwise pick the bool alternative.
  SettingVariant(const wchar_t* text)
    : AnyValueVariant(std::wstring(text))
  {
  }
  SettingVariant(const char* text) = delete;

  bool IsUndefined() const { return which() == AnyValue::IndexUndefined; }
  bool IsDefined() const { return !IsUndefined(); }

  bool operator==(const SettingVariant& other) const;
  bool operator!=(const SettingVariant& other) const { return !(*this == other); }
};

// A readable form for logs and test output: the alternative's index and the value, texts as
// UTF-8, byte arrays by their length.
std::ostream& operator<<(std::ostream& stream, const SettingVariant& value);

// The equality above on any two values of the variant type (an AnyValue included).
bool SettingVariantEquals(const AnyValueVariant& a, const AnyValueVariant& b);

// The largest difference at which two doubles still count as different: 2^-52.
constexpr double SettingVariantDoubleEpsilon = 2.220446049250313e-16;

} // namespace kxhelper
