#pragma once

#include "Core/Helper/Settings/SettingVariant.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace kxhelper
{

// One layer of setting values, each under a wide-text key. Called from any thread.
class ISettingsDomain
{
public:
  using KeyFilter = std::function<bool(const std::wstring& key)>;
  using ValueVisitor = std::function<void(const std::wstring& key, const SettingVariant& value)>;

  virtual ~ISettingsDomain();

  // Inserts or replaces the value (an undefined value is stored like any other).
  virtual void SetValue(const std::wstring& key, const SettingVariant& value) = 0;
  // Undefined when the key is absent.
  virtual SettingVariant GetValue(const std::wstring& key) const = 0;
  virtual std::string GetName() const = 0;
  // A SettingsDomainType.
  virtual int32_t GetType() const = 0;
  virtual int32_t GetPriority() const = 0;
  virtual boost::uuids::uuid GetUUID() const = 0;
  virtual bool IsEmpty() const = 0;
  // A text for the log: header lines, then (withValues) one line per value whose key passes the
  // filter (every key when the filter is empty).
  virtual std::wstring Dump(bool withValues, const KeyFilter& filter) const = 0;
  // Calls the visitor once per entry in key order with copies of key and value; holds the values
  // lock during the walk only when lock is true (the lock is recursive).
  virtual void ForEachValue(const ValueVisitor& visitor, bool lock) const = 0;
};

} // namespace kxhelper
