#pragma once

#include "Core/Encryption/Handshake/ContextKey.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include <map>
#include <ostream>
#include <type_traits>
#include <utility>

namespace kxencrypt
{

namespace ContextDetail
{
template <typename T, typename = void>
struct IsPrintable : std::false_type
{
};
template <typename T>
struct IsPrintable<T, decltype(void(std::declval<std::ostream&>() << std::declval<const T&>()))> : std::true_type
{
};
template <typename T, typename = void>
struct IsComparable : std::false_type
{
};
template <typename T>
struct IsComparable<T, decltype(void(std::declval<const T&>() == std::declval<const T&>()))> : std::true_type
{
};
} // namespace ContextDetail

// The typed property bag that travels by value with every asynchronous operation of the secure
// network. Copies share the stored values, which never change; Set changes only its own copy.
class Context
{
public:
  class ValueBase
  {
  public:
    virtual ~ValueBase();
    virtual void Print(std::ostream& stream) const = 0;
    virtual bool Equals(const boost::shared_ptr<const ValueBase>& other) const = 0;
  };

  template <typename T>
  class Value : public ValueBase
  {
  public:
    explicit Value(T value)
      : m_Value(std::move(value))
    {
    }
    const T& Get() const { return m_Value; }
    void Print(std::ostream& stream) const override
    {
      if constexpr (ContextDetail::IsPrintable<T>::value)
        stream << m_Value;
      else
        stream << "<value>";
    }
    bool Equals(const boost::shared_ptr<const ValueBase>& other) const override
    {
      const auto* typed = dynamic_cast<const Value<T>*>(other.get());
      if (!typed)
        return false;
      if constexpr (ContextDetail::IsComparable<T>::value)
        return m_Value == typed->m_Value;
      else
        return false;
    }

  private:
    const T m_Value;
  };

  template <typename T>
  void Set(const ContextKey<T>& key, T value)
  {
    m_Values[key.GetId()] = boost::make_shared<const Value<T>>(std::move(value));
  }

  bool Find(const ContextKeyBase& key) const;

  // Throws std::out_of_range when nothing is stored under the key.
  template <typename T>
  const T& Get(const ContextKey<T>& key) const
  {
    // The key's type decides the value's type; Set is the only writer, so the cast holds.
    return static_cast<const Value<T>&>(*m_Values.at(key.GetId())).Get();
  }

private:
  // boost's uuid ordering compares the sixteen bytes as unsigned, first byte most significant.
  std::map<boost::uuids::uuid, boost::shared_ptr<const ValueBase>> m_Values;
};

} // namespace kxencrypt
