#pragma once

#include <cstdint>
#include <string>

namespace kxconfiguration
{

// One decision data value that the provider decides on: an integer or a UTF-8 text.
class DecisionDataValue
{
public:
  enum ValueType : int32_t
  {
    TypeUnsupported = 0,
    TypeInteger = 1,
    TypeText = 2,
  };

  DecisionDataValue() = default;
  static DecisionDataValue FromInteger(int32_t value);
  static DecisionDataValue FromText(const std::string& text);
  // A value of type 0 with no content, standing for a type the controller does not know.
  static DecisionDataValue Unsupported();

  int32_t GetType() const { return m_Type; }
  int32_t GetInteger() const { return m_Integer; }
  const std::string& GetText() const { return m_Text; }

  // Same type and same content; two unsupported values are equal.
  bool operator==(const DecisionDataValue& other) const;
  bool operator!=(const DecisionDataValue& other) const { return !(*this == other); }

private:
  int32_t m_Type = TypeUnsupported;
  int32_t m_Integer = 0;
  std::string m_Text;
};

} // namespace kxconfiguration
