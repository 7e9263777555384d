#pragma once

// Member definitions of kxhelper::ObservableProperty; include only in the .cpp file that
// instantiates a new value type (see ObservableProperty.h).

#include "Core/Helper/Observable/ObservableProperty.h"

#include <boost/signals2/signal.hpp>

namespace kxhelper
{

template <typename T>
struct ObservableProperty<T>::Signal
{
  boost::signals2::signal<void(const T&, const T&)> signal;
};

template <typename T>
ObservableProperty<T>::ObservableProperty(const T& initialValue)
  : m_Value(initialValue)
  , m_Signal(new Signal())
{
}

template <typename T>
ObservableProperty<T>::~ObservableProperty()
{
  m_OwnerThread = boost::none;
}

template <typename T>
void ObservableProperty<T>::RecordOwnerThread() const
{
  if (!m_OwnerThread)
    m_OwnerThread = std::this_thread::get_id();
}

template <typename T>
boost::signals2::connection ObservableProperty<T>::Connect(const ChangeHandler& handler, bool callNow)
{
  boost::signals2::connection connection = m_Signal->signal.connect(handler, boost::signals2::at_back);
  if (callNow)
  {
    RecordOwnerThread();
    handler(m_Value, m_Value);
  }
  return connection;
}

template <typename T>
T ObservableProperty<T>::Get() const
{
  RecordOwnerThread();
  return m_Value;
}

template <typename T>
void ObservableProperty<T>::Set(const T& value)
{
  RecordOwnerThread();
  const T oldValue = std::move(m_Value);
  m_Value = value;
  m_Signal->signal(oldValue, m_Value);
}

template <typename T>
void ObservableProperty<T>::Set(T&& value)
{
  RecordOwnerThread();
  const T oldValue = std::move(m_Value);
  m_Value = std::move(value);
  m_Signal->signal(oldValue, m_Value);
}

} // namespace kxhelper
