#include "Platform/Preferences/KXPreferenceValue.h"

#include <cmath>
#include <limits>

KXPreferenceValue::KXPreferenceValue() = default;

KXPreferenceValue KXPreferenceValue::boolean(bool value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Boolean;
  result.m_Bool = value;
  return result;
}

KXPreferenceValue KXPreferenceValue::integer(int64_t value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Integer;
  result.m_Integer = value;
  return result;
}

KXPreferenceValue KXPreferenceValue::real(double value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Real;
  result.m_Real = value;
  return result;
}

KXPreferenceValue KXPreferenceValue::string(std::string value)
{
  KXPreferenceValue result;
  result.m_Type = Type::String;
  result.m_String = std::move(value);
  return result;
}

KXPreferenceValue KXPreferenceValue::data(Bytes value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Data;
  result.m_Data = std::move(value);
  return result;
}

KXPreferenceValue KXPreferenceValue::date(double secondsSince2001)
{
  KXPreferenceValue result;
  result.m_Type = Type::Date;
  result.m_Real = secondsSince2001;
  return result;
}

KXPreferenceValue KXPreferenceValue::array(Array value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Array;
  result.m_Array = std::move(value);
  return result;
}

KXPreferenceValue KXPreferenceValue::dictionary(Dictionary value)
{
  KXPreferenceValue result;
  result.m_Type = Type::Dictionary;
  result.m_Dictionary = std::move(value);
  return result;
}

bool KXPreferenceValue::getInt32(int32_t& out) const
{
  int64_t wide = 0;
  if (!getInt64(wide) || wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(wide);
  return true;
}

bool KXPreferenceValue::getInt64(int64_t& out) const
{
  if (m_Type == Type::Integer)
  {
    out = m_Integer;
    return true;
  }
  if (m_Type != Type::Real || !std::isfinite(m_Real) || std::trunc(m_Real) != m_Real)
    return false;
  // 2^63 itself is out of range; every double below it converts exactly.
  if (m_Real < -9223372036854775808.0 || m_Real >= 9223372036854775808.0)
    return false;
  out = static_cast<int64_t>(m_Real);
  return true;
}

bool KXPreferenceValue::getDouble(double& out) const
{
  if (m_Type == Type::Real)
  {
    out = m_Real;
    return true;
  }
  if (m_Type != Type::Integer)
    return false;
  out = static_cast<double>(m_Integer);
  // Exact only when the double converts back to the same integer.
  return out < 9223372036854775808.0 && static_cast<int64_t>(out) == m_Integer;
}

bool KXPreferenceValue::operator==(const KXPreferenceValue& other) const
{
  if (m_Type != other.m_Type)
    return false;
  switch (m_Type)
  {
  case Type::Boolean:
    return m_Bool == other.m_Bool;
  case Type::Integer:
    return m_Integer == other.m_Integer;
  case Type::Real:
  case Type::Date:
    return m_Real == other.m_Real || (std::isnan(m_Real) && std::isnan(other.m_Real));
  case Type::String:
    return m_String == other.m_String;
  case Type::Data:
    return m_Data == other.m_Data;
  case Type::Array:
    return m_Array == other.m_Array;
  case Type::Dictionary:
    return m_Dictionary == other.m_Dictionary;
  }
  return false;
}
