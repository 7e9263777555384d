#pragma once

// Member definitions of kxhelper::ObservablePropertyAtomic; include only in the .cpp file that
// instantiates a new value type (see ObservableProperty.h).

#include "Core/Helper/Observable/ObservablePropertyAtomic.h"

#include <boost/signals2/signal.hpp>
#include <boost/thread/recursive_mutex.hpp>

namespace kxhelper
{

template <typename T>
struct ObservablePropertyAtomic<T>::Internals
{
  boost::recursive_mutex mutex;
  boost::signals2::signal<void(const T&, const T&)> signal;
};

template <typename T>
ObservablePropertyAtomic<T>::ObservablePropertyAtomic(const T& initialValue)
  : m_Internals(new Internals())
  , m_Value(initialValue)
{
}

template <typename T>
ObservablePropertyAtomic<T>::~ObservablePropertyAtomic() = default;

template <typename T>
boost::signals2::connection ObservablePropertyAtomic<T>::Connect(const ChangeHandler& handler, bool callNow)
{
  boost::signals2::connection connection = m_Internals->signal.connect(handler, boost::signals2::at_back);
  if (callNow)
  {
    const T current = Get();
    handler(current, current);
  }
  return connection;
}

template <typename T>
T ObservablePropertyAtomic<T>::Get() const
{
  boost::recursive_mutex::scoped_lock lock(m_Internals->mutex);
  return m_Value;
}

template <typename T>
void ObservablePropertyAtomic<T>::Set(const T& value)
{
  boost::recursive_mutex::scoped_lock lock(m_Internals->mutex);
  const T oldValue = std::move(m_Value);
  m_Value = value;
  const T newValue = m_Value;
  lock.unlock();
  m_Internals->signal(oldValue, newValue);
}

template <typename T>
void ObservablePropertyAtomic<T>::Set(T&& value)
{
  boost::recursive_mutex::scoped_lock lock(m_Internals->mutex);
  const T oldValue = std::move(m_Value);
  m_Value = std::move(value);
  const T newValue = m_Value;
  lock.unlock();
  m_Internals->signal(oldValue, newValue);
}

} // namespace kxhelper
