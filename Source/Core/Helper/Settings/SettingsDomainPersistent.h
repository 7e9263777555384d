#pragma once

#include "Core/Helper/Settings/ISettingsDomainPersistent.h"
#include "Core/Helper/Settings/SettingsDomainBase.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace kxhelper
{

// The persistent domain: type Persistent, name "Persistent Domain", priority 0, the all-zero
// UUID. Both faces (SettingsDomainBase and ISettingsDomainPersistent) answer alike.
class SettingsDomainPersistent : public SettingsDomainBase, public ISettingsDomainPersistent
{
public:
  // The walk over the declared keys that loading needs: calls the function with every declared
  // key and its flags (the value argument is not used). PropertyHandler::ForEachProperty without
  // the shared lock is one.
  using PropertyVisitor =
      std::function<void(const std::wstring& key, const PropertyFlags& flags, const SettingVariant& value)>;
  using PropertyEnumerator = std::function<void(const PropertyVisitor& visitor)>;
  // The machine-scope storage that a machine-settings write compares with (created without
  // import); replaceable for tests.
  using MachineStorageFactory = std::function<std::shared_ptr<StorageInterface>()>;

  // ownFlags: the settings kind (1 machine, 2 user); option is kept and not interpreted.
  SettingsDomainPersistent(PropertyFlags ownFlags, int32_t option);
  ~SettingsDomainPersistent() override;

  void SetPropInternal(const std::wstring& key, PropertyFlags flags, const SettingVariant& newValue,
                       const SettingVariant& effectiveValue, const SettingVariant& defaultValue, bool suppressStorage,
                       int32_t numberOfDefaultDomains, PropertyFlags allowedKinds,
                       const std::shared_ptr<StorageInterface>& storage, PropertyChangedBy changedBy) override;
  bool LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask,
                       const std::shared_ptr<PropertyHandler>& handler) override;
  // The same load over any walk of declared keys.
  bool LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask,
                       const PropertyEnumerator& forEachProperty);
  void SetStorage(const std::shared_ptr<StorageInterface>& storage) override;
  std::shared_ptr<StorageInterface> GetStorage() const override;
  PropertyFlags GetPropertyFlags() const override;
  PropertyChangedBy GetChangedBy(const std::wstring& key) const override;
  void SetChangedBy(const std::wstring& key, PropertyChangedBy changedBy) override;

  // The base dump, then one line per recorded origin whose key passes the filter.
  std::wstring Dump(bool withValues, const KeyFilter& filter) const override;

  int32_t GetOption() const { return m_Option; }
  void SetMachineStorageFactory(MachineStorageFactory factory);

  // Reads a key from the storage by the type code of its flags, as loading does: a bool is
  // stored as an int32 and is true when non-zero. Undefined when nothing (or an item of another
  // type) is stored, or for a type code that is not stored.
  static SettingVariant ReadFromStorage(StorageInterface& storage, const std::wstring& key, PropertyFlags flags);
  // Writes the value by the type code of its flags; boost::bad_get when the value holds another
  // alternative than the code requires. False (nothing written) for a type code that is not stored.
  static bool WriteToStorage(StorageInterface& storage, const std::wstring& key, PropertyFlags flags,
                             const SettingVariant& value);

private:
  std::map<std::wstring, PropertyChangedBy> m_ChangedBy;
  mutable std::recursive_mutex m_ChangedByMutex;
  PropertyFlags m_OwnFlags;
  int32_t m_Option;
  std::shared_ptr<StorageInterface> m_Storage;
  MachineStorageFactory m_MachineStorageFactory;
};

} // namespace kxhelper
