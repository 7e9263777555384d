#pragma once

// The value of a setting as it travels in a binary command (BCommand::AddParamAny and
// GetParamAny). The order of the alternatives is the value's index and must not change:
// 0 undefined, 1 int32, 2 wide text, 3 bool, 4 byte array, 5 int32 vector, 6 wide-text vector,
// 7 bool vector, 8 int64, 9 byte-array vector, 10 int64 vector, 11 double.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"

#include <boost/variant/get.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{

// No value; always 0.
enum EVariantUndefined
{
  EVariantUndefinedValue = 0
};

using AnyValueVariant = boost::variant<EVariantUndefined, int32_t, std::wstring, bool, ByteArrayTuple,
                                       std::vector<int32_t>, std::vector<std::wstring>, std::vector<bool>, int64_t,
                                       std::vector<ByteArrayTuple>, std::vector<int64_t>, double>;

// A class rather than an alias so that BCommand.h can forward-declare it.
class AnyValue : public AnyValueVariant
{
public:
  enum Index
  {
    IndexUndefined = 0,
    IndexInt = 1,
    IndexString = 2,
    IndexBool = 3,
    IndexByteArray = 4,
    IndexIntVector = 5,
    IndexStringVector = 6,
    IndexBoolVector = 7,
    IndexInt64 = 8,
    IndexByteArrayVector = 9,
    IndexInt64Vector = 10,
    IndexDouble = 11,
  };

  // Kind flags of the descriptor parameter, in the high 32 bits of its u64 value.
  enum Flags : uint32_t
  {
    F_Double = 0x01,
    F_Int = 0x02,
    F_Int64 = 0x04,
    F_String = 0x08,
    F_Bool = 0x10,
    F_ByteArray = 0x20,
    F_Vector = 0x40,
  };

  AnyValue() = default;
  using AnyValueVariant::AnyValueVariant;
  using AnyValueVariant::operator=;
  // Inherited constructors never stand in for these two.
  AnyValue(const AnyValueVariant& value)
    : AnyValueVariant(value)
  {
  }
  AnyValue(AnyValueVariant&& value)
    : AnyValueVariant(std::move(value))
  {
  }
  // A text literal would otherwise pick the bool alternative (pointer to bool beats the
  // user-defined conversion to std::wstring).
  AnyValue(const wchar_t* text)
    : AnyValueVariant(std::wstring(text))
  {
  }
  AnyValue(const char* text) = delete;

  bool IsUndefined() const { return which() == IndexUndefined; }

  // The same alternative holding equal values (byte arrays by their bytes). The variant's own
  // template operator would take the derived class as a foreign type and refuse it.
  bool operator==(const AnyValue& other) const
  {
    return static_cast<const AnyValueVariant&>(*this) == static_cast<const AnyValueVariant&>(other);
  }
  bool operator!=(const AnyValue& other) const { return !(*this == other); }
};

} // namespace kxhelper
