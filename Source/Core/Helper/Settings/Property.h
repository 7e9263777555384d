#pragma once

// One declared settings key: its flags and its change signals. Include only in .cpp files: it
// pulls in signals2.

#include "Core/Helper/Settings/LazySignal.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/SettingVariant.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <string>

namespace kxhelper
{

class Property
{
public:
  // Stores a value for a key without notifying anybody; valid only during the interceptor call.
  using CommitFunction = std::function<void(const std::wstring& key, const SettingVariant& value)>;

  using EnforcedSignal = boost::signals2::signal<void(const std::wstring& key, bool enforced)>;
  using ValueSignal = boost::signals2::signal<void(const std::wstring& key, const SettingVariant& previous)>;
  using IntSignal = boost::signals2::signal<void(const std::wstring& key, int32_t previous)>;
  using BoolSignal = boost::signals2::signal<void(const std::wstring& key, bool previous)>;
  using StringSignal = boost::signals2::signal<void(const std::wstring& key, std::wstring previous)>;
  // The result of the last slot called; none without slots.
  using InterceptorSignal =
      boost::signals2::signal<bool(const std::wstring& key, const SettingVariant& value, const CommitFunction& commit)>;

  explicit Property(PropertyFlags flags);
  ~Property();
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  PropertyFlags GetFlags() const { return m_Flags; }

  LazySignal<EnforcedSignal> enforcedChanged;
  LazySignal<ValueSignal> valueChanged;
  LazySignal<IntSignal> intChanged;
  LazySignal<BoolSignal> boolChanged;
  LazySignal<StringSignal> stringChanged;
  LazySignal<InterceptorSignal> setInterceptor;

  // Exclusive for writes and subscriptions, shared for enumeration.
  std::shared_mutex lock;

private:
  PropertyFlags m_Flags;
};

} // namespace kxhelper
