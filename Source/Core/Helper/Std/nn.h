#pragma once

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kxstd
{

// A smart pointer that is never empty: construction from an empty pointer throws
// std::logic_error, so holders need no null checks. Converts to the nullable pointer (and to
// nn of a base class) implicitly.
template <typename PtrType>
class nn
{
public:
  using element_type = typename PtrType::element_type;

  explicit nn(PtrType pointer)
    : m_Pointer(std::move(pointer))
  {
    if (!m_Pointer)
      throw std::logic_error("nn_checked nullable is null");
  }

  template <typename OtherPtr, typename = std::enable_if_t<std::is_convertible<OtherPtr, PtrType>::value>>
  nn(const nn<OtherPtr>& other)
    : m_Pointer(other.as_nullable())
  {
  }

  const PtrType& as_nullable() const& { return m_Pointer; }
  operator const PtrType&() const& { return m_Pointer; }

  element_type* get() const { return m_Pointer.get(); }
  element_type& operator*() const { return *m_Pointer; }
  element_type* operator->() const { return m_Pointer.get(); }

  // Never empty; kept so that generic code testing a pointer compiles.
  explicit operator bool() const { return true; }

private:
  PtrType m_Pointer;
};

template <typename A, typename B>
bool operator==(const nn<A>& a, const nn<B>& b)
{
  return a.get() == b.get();
}

template <typename A, typename B>
bool operator!=(const nn<A>& a, const nn<B>& b)
{
  return a.get() != b.get();
}

} // namespace kxstd
