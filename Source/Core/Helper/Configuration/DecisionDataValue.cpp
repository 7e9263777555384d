#include "Core/Helper/Configuration/DecisionDataValue.h"

namespace kxconfiguration
{

DecisionDataValue DecisionDataValue::FromInteger(int32_t value)
{
  DecisionDataValue result;
  result.m_Type = TypeInteger;
  result.m_Integer = value;
  return result;
}

DecisionDataValue DecisionDataValue::FromText(const std::string& text)
{
  DecisionDataValue result;
  result.m_Type = TypeText;
  result.m_Text = text;
  return result;
}

DecisionDataValue DecisionDataValue::Unsupported()
{
  return DecisionDataValue();
}

bool DecisionDataValue::operator==(const DecisionDataValue& other) const
{
  if (m_Type != other.m_Type)
    return false;
  if (m_Type == TypeInteger)
    return m_Integer == other.m_Integer;
  if (m_Type == TypeText)
    return m_Text == other.m_Text;
  return true;
}

} // namespace kxconfiguration
