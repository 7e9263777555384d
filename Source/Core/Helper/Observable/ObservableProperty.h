#pragma once

#include "Core/Helper/Observable/ReadOnlyObservableProperty.h"

#include <boost/optional/optional.hpp>

#include <memory>
#include <string>
#include <thread>
#include <type_traits>

namespace kxhelper
{

// A value with a change signal, without a lock: for state used from one thread (the UI models).
// Every Set announces (old value, new value) to the connected handlers, also when the value did
// not change; exceptions of handlers leave Set with the new value already stored.
//
// The member definitions live in ObservablePropertyImpl.h, which pulls in boost.signals2: the
// instances for bool, int, unsigned int, std::string and std::wstring are built once in the
// library; a component that needs another value type instantiates it in one of its .cpp files:
//   #include "Core/Helper/Observable/ObservablePropertyImpl.h"
//   template class kxhelper::ObservableProperty<MyState>;
template <typename T>
class ObservableProperty : public ReadOnlyObservableProperty<T>
{
public:
  using typename ReadOnlyObservableProperty<T>::ChangeHandler;

  explicit ObservableProperty(const T& initialValue = T());
  ~ObservableProperty() override;

  boost::signals2::connection Connect(const ChangeHandler& handler, bool callNow = false) override;
  T Get() const override;
  virtual void Set(const T& value);
  virtual void Set(T&& value);

  // For the wide-text instance: whether the stored text equals the given one, code unit by code
  // unit, so that callers can skip a Set that would change nothing.
  template <typename U = T, std::enable_if_t<std::is_same<U, std::wstring>::value, int> = 0>
  bool Equals(const std::wstring& text) const
  {
    return m_Value == text;
  }

  // The thread that first read or wrote the value (nothing checks later callers against it).
  boost::optional<std::thread::id> GetOwnerThread() const { return m_OwnerThread; }

private:
  struct Signal;

  void RecordOwnerThread() const;

  T m_Value;
  std::unique_ptr<Signal> m_Signal;
  mutable boost::optional<std::thread::id> m_OwnerThread;
};

extern template class ObservableProperty<bool>;
extern template class ObservableProperty<int>;
extern template class ObservableProperty<unsigned int>;
extern template class ObservableProperty<std::string>;
extern template class ObservableProperty<std::wstring>;

} // namespace kxhelper
