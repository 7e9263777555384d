#pragma once

// The core of every settings object: the declared keys with their flags, the layering of the
// settings domains into one effective value per key (enforced domains, then the persistent
// domain, then the default domains, the higher priority first within a list), the refusal of
// writes to enforced keys, and the per-key change signals.
//
// Change notifications fire after the write, on the writing thread, with no lock held, and carry
// the effective value from before the write; a subscriber reads the new value itself.
//
// Always owned by a std::shared_ptr made with make_shared.

#include "Core/Helper/Observable/SignalConnectionFwd.h"
#include "Core/Helper/Settings/PropertyChangedBy.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/SettingVariant.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{

class ISettingsDomain;
class ISettingsDomainPersistent;
class Property;
class SettingsDomainBase;
class StorageInterface;

class PropertyHandler : public std::enable_shared_from_this<PropertyHandler>
{
public:
  using CommitFunction = std::function<void(const std::wstring& key, const SettingVariant& value)>;
  using InterceptorSlot =
      std::function<bool(const std::wstring& key, const SettingVariant& value, const CommitFunction& commit)>;
  using ValueSlot = std::function<void(const std::wstring& key, const SettingVariant& previous)>;
  using IntSlot = std::function<void(const std::wstring& key, int32_t previous)>;
  using BoolSlot = std::function<void(const std::wstring& key, bool previous)>;
  using StringSlot = std::function<void(const std::wstring& key, std::wstring previous)>;
  using EnforcedSlot = std::function<void(const std::wstring& key, bool enforced)>;
  using PropertyVisitor =
      std::function<void(const std::wstring& key, const PropertyFlags& flags, const SettingVariant& value)>;
  using DomainList = std::vector<std::shared_ptr<ISettingsDomain>>;

  static const char* const DefaultDomainName; // "Default Domain"

  // settingsKind: 1 machine settings, 2 user settings; option is kept by the persistent domain.
  PropertyHandler(PropertyFlags settingsKind, int32_t option);
  ~PropertyHandler();
  PropertyHandler(const PropertyHandler&) = delete;
  PropertyHandler& operator=(const PropertyHandler&) = delete;

  // Declares a key; a key declared again gets a new property (the old subscriptions go).
  void AddProperty(const std::wstring& key, const SettingVariant& defaultValue, PropertyFlags flags);
  bool HasProperty(const std::wstring& key) const;
  PropertyFlags GetPropertyFlags(const std::wstring& key) const;
  // The property of a declared key; for another key a fresh one that nobody keeps.
  std::shared_ptr<Property> GetProperty(const std::wstring& key) const;

  SettingVariant GetValue(const std::wstring& key) const;
  SettingVariant GetDefaultValue(const std::wstring& key) const;
  // The value of the first enforced domain that holds the key; undefined when none does.
  SettingVariant GetEnforcedValue(const std::wstring& key) const;

  // Typed reads never convert: another alternative logs "Get... failed for <key>" at level 300
  // and gives the zero value.
  int32_t GetInt(const std::wstring& key) const;
  bool GetBool(const std::wstring& key) const;
  std::wstring GetString(const std::wstring& key) const;
  double GetDouble(const std::wstring& key) const;
  ByteArrayTuple GetByteArrayPtrTuple(const std::wstring& key) const;
  int64_t GetInt64(const std::wstring& key) const;

  bool IsEnforced(const std::wstring& key) const;
  bool HasEnforcedDomains() const;
  std::wstring GetSettingsTypeName() const;
  // The first domain name other than the built-in default's; empty when there is none.
  std::string GetNonDefaultDomainName() const;

  void SetValue(const std::wstring& key, const SettingVariant& value, bool suppressStorage,
                PropertyChangedBy changedBy);
  void SetPropertyValueInStorage(const std::wstring& key, const SettingVariant& value,
                                 const std::shared_ptr<StorageInterface>& storage, PropertyFlags allowedKinds,
                                 bool suppressStorage, PropertyChangedBy changedBy);

  boost::signals2::connection SubscribeValueChanged(const std::wstring& key, const ValueSlot& slot, bool callNow);
  boost::signals2::connection SubscribeIntChanged(const std::wstring& key, const IntSlot& slot, bool callNow);
  boost::signals2::connection SubscribeBoolChanged(const std::wstring& key, const BoolSlot& slot, bool callNow);
  boost::signals2::connection SubscribeStringChanged(const std::wstring& key, const StringSlot& slot, bool callNow);
  boost::signals2::connection SubscribeEnforcedChanged(const std::wstring& key, const EnforcedSlot& slot, bool callNow);
  boost::signals2::connection SubscribeSetInterceptor(const std::wstring& key, const InterceptorSlot& slot);

  // Every declared key in key order with its flags and effective value.
  void ForEachProperty(const PropertyVisitor& visitor, bool takeSharedLock) const;
  // Every declared key in key order with its flags; the value argument is undefined. Loading
  // needs no values, and resolving each through the domains would cost a lookup per domain.
  void ForEachDeclaredKey(const PropertyVisitor& visitor) const;

  void SetStorage(const std::shared_ptr<StorageInterface>& storage);
  // Loads the persistent domain, then tells every subscriber of a key with a default that its
  // value may have changed. Throws std::bad_weak_ptr when no shared pointer owns the handler.
  bool LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask);

  // Default and enforced domains of the desktop program. Empty domains and other types are left
  // out; the lists stay in descending priority. Subscribers hear of every key whose effective
  // value or enforcement changed.
  void AddDomains(const DomainList& domains);
  void RemoveDomains(const DomainList& domains);
  // Removes the default and enforced domains with the UUID.
  void RemoveDomains(const boost::uuids::uuid& domainId);
  // Replaces the domains of the same UUIDs by the given ones.
  void UpdateDomains(const DomainList& domains);

  std::shared_ptr<ISettingsDomainPersistent> GetPersistentDomain() const { return m_PersistentDomain; }

private:
  // Key -> (effective value, enforced) before a change of the domain lists.
  using ChangeMap = std::map<std::wstring, std::pair<SettingVariant, bool>>;

  void StoreInPersistentDomain(const std::wstring& key, PropertyFlags flags, const SettingVariant& value,
                               const std::shared_ptr<StorageInterface>& storage, PropertyFlags allowedKinds,
                               bool suppressStorage, PropertyChangedBy changedBy);
  void NotifyChanged(const std::wstring& key, const SettingVariant& previous) const;
  void RecordChanges(const DomainList& domains, ChangeMap& changes) const;
  void NotifyDomainChanges(const ChangeMap& changes) const;
  void AddDomainInternal(const std::shared_ptr<ISettingsDomain>& domain);
  void RemoveDomainInternal(const std::shared_ptr<ISettingsDomain>& domain);
  DomainList FindDomains(const boost::uuids::uuid& domainId) const;
  template <typename Slot, typename Getter>
  boost::signals2::connection Subscribe(const std::wstring& key, const Slot& slot, bool callNow, Getter getter);

  std::map<std::wstring, std::shared_ptr<Property>> m_Properties;
  DomainList m_DefaultDomains;
  DomainList m_EnforcedDomains;
  std::shared_ptr<SettingsDomainBase> m_DefaultDomain;
  std::shared_ptr<ISettingsDomainPersistent> m_PersistentDomain;
  PropertyFlags m_SettingsKind;
  mutable std::recursive_mutex m_DefaultDomainsMutex;
  mutable std::recursive_mutex m_EnforcedDomainsMutex;
};

} // namespace kxhelper
