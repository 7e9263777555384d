#pragma once

#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <boost/core/noncopyable.hpp>

#include <functional>

namespace kxhelper
{

// What a component hands to the readers of its observable state: the value and its change
// announcements (old value, new value). The connection returned by Connect disconnects when
// asked; dropping it does not.
template <typename T>
class ReadOnlyObservableProperty : private boost::noncopyable
{
public:
  using ChangeHandler = std::function<void(const T& oldValue, const T& newValue)>;

  virtual ~ReadOnlyObservableProperty() = default;

  // Connects the handler after those already connected; with callNow it is then called once
  // with the current value as old and new value.
  virtual boost::signals2::connection Connect(const ChangeHandler& handler, bool callNow = false) = 0;
  virtual T Get() const = 0;
};

} // namespace kxhelper
