#pragma once

// One value of a property list as the preferences layer keeps it: a boolean, a signed 64-bit
// integer, a real, a UTF-8 string, data, a date (seconds since 2001-01-01, as property lists
// count), an array or a dictionary with UTF-8 keys.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KXPreferenceValue
{
public:
  enum class Type
  {
    Boolean,
    Integer,
    Real,
    String,
    Data,
    Date,
    Array,
    Dictionary,
  };
  using Array = std::vector<KXPreferenceValue>;
  using Dictionary = std::map<std::string, KXPreferenceValue>;
  using Bytes = std::vector<unsigned char>;

  // An empty dictionary.
  KXPreferenceValue();
  static KXPreferenceValue boolean(bool value);
  static KXPreferenceValue integer(int64_t value);
  static KXPreferenceValue real(double value);
  static KXPreferenceValue string(std::string value);
  static KXPreferenceValue data(Bytes value);
  static KXPreferenceValue date(double secondsSince2001);
  static KXPreferenceValue array(Array value = {});
  static KXPreferenceValue dictionary(Dictionary value = {});

  Type type() const { return m_Type; }
  bool isBoolean() const { return m_Type == Type::Boolean; }
  bool isInteger() const { return m_Type == Type::Integer; }
  bool isReal() const { return m_Type == Type::Real; }
  bool isNumber() const { return m_Type == Type::Integer || m_Type == Type::Real; }
  bool isString() const { return m_Type == Type::String; }
  bool isData() const { return m_Type == Type::Data; }
  bool isDate() const { return m_Type == Type::Date; }
  bool isArray() const { return m_Type == Type::Array; }
  bool isDictionary() const { return m_Type == Type::Dictionary; }

  // Each accessor is for its own type only (undefined contents otherwise).
  bool boolValue() const { return m_Bool; }
  int64_t integerValue() const { return m_Integer; }
  double realValue() const { return m_Real; }
  double dateValue() const { return m_Real; }
  const std::string& stringValue() const { return m_String; }
  const Bytes& dataValue() const { return m_Data; }
  const Array& arrayValue() const { return m_Array; }
  Array& arrayValue() { return m_Array; }
  const Dictionary& dictionaryValue() const { return m_Dictionary; }
  Dictionary& dictionaryValue() { return m_Dictionary; }

  // Numeric conversions as the foundation framework's number reads make them: true only when the
  // number is represented exactly (an integer in range, a real without fraction in range).
  bool getInt32(int32_t& out) const;
  bool getInt64(int64_t& out) const;
  bool getDouble(double& out) const;

  // Same type and equal contents (reals by value; a NaN equals a NaN here, so that an unchanged
  // file compares unchanged).
  bool operator==(const KXPreferenceValue& other) const;
  bool operator!=(const KXPreferenceValue& other) const { return !(*this == other); }

private:
  Type m_Type = Type::Dictionary;
  bool m_Bool = false;
  int64_t m_Integer = 0;
  double m_Real = 0;
  std::string m_String;
  Bytes m_Data;
  Array m_Array;
  Dictionary m_Dictionary;
};
