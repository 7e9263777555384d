#pragma once

#include "Core/Helper/Observable/ReadOnlyObservableProperty.h"

#include <memory>
#include <string>

namespace kxhelper
{

// A value with a change signal whose value is guarded by a recursive mutex, for state that
// several threads read and write. Handlers run on the setting thread after the mutex is
// released, so they may call Get or Set on the same property; two concurrent Set calls may be
// announced in either order.
//
// Member definitions live in ObservablePropertyAtomicImpl.h; see ObservableProperty.h for how a
// component instantiates a further value type.
template <typename T>
class ObservablePropertyAtomic : public ReadOnlyObservableProperty<T>
{
public:
  using typename ReadOnlyObservableProperty<T>::ChangeHandler;

  // Throws boost::thread_resource_error when the system cannot create the mutex.
  explicit ObservablePropertyAtomic(const T& initialValue = T());
  ~ObservablePropertyAtomic() override;

  boost::signals2::connection Connect(const ChangeHandler& handler, bool callNow = false) override;
  T Get() const override;
  virtual void Set(const T& value);
  virtual void Set(T&& value);

  // Defined for the bool instance: under the mutex, whether the value differs from the stored one.
  bool Differs(const T& value) const;

private:
  struct Internals; // the recursive mutex and the change signal

  std::unique_ptr<Internals> m_Internals;
  T m_Value;
};

template <>
bool ObservablePropertyAtomic<bool>::Differs(const bool& value) const;

extern template class ObservablePropertyAtomic<bool>;
extern template class ObservablePropertyAtomic<int>;
extern template class ObservablePropertyAtomic<unsigned int>;
extern template class ObservablePropertyAtomic<std::string>;
extern template class ObservablePropertyAtomic<std::wstring>;

} // namespace kxhelper
