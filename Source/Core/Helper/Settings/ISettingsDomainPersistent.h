#pragma once

#include "Core/Helper/Settings/ISettingsDomain.h"
#include "Core/Helper/Settings/PropertyChangedBy.h"
#include "Core/Helper/Settings/PropertyFlags.h"

#include <memory>

namespace kxhelper
{

class PropertyHandler;
class StorageInterface;

// The one domain that holds what users and logic wrote; it loads from a storage and writes every
// accepted change through to it.
class ISettingsDomainPersistent : public virtual ISettingsDomain
{
public:
  ~ISettingsDomainPersistent() override;

  // The write of a key: to storage when the flags, the edition, the process and the values ask
  // for it, then in memory, then the origin. numberOfDefaultDomains counts the default-list
  // domains that hold the key; allowedKinds is the persistent domain's own flags in every
  // ordinary write. A value of another alternative than the key's type code requires raises
  // boost::bad_get, and then nothing is set.
  virtual void SetPropInternal(const std::wstring& key, PropertyFlags flags, const SettingVariant& newValue,
                               const SettingVariant& effectiveValue, const SettingVariant& defaultValue,
                               bool suppressStorage, int32_t numberOfDefaultDomains, PropertyFlags allowedKinds,
                               const std::shared_ptr<StorageInterface>& storage, PropertyChangedBy changedBy) = 0;
  // Takes the storage and reads every declared key of the handler that this domain loads; false
  // only when the storage pointer is empty.
  virtual bool LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask,
                               const std::shared_ptr<PropertyHandler>& handler) = 0;
  virtual void SetStorage(const std::shared_ptr<StorageInterface>& storage) = 0;
  virtual std::shared_ptr<StorageInterface> GetStorage() const = 0;
  // The settings kind: 1 machine settings, 2 user settings.
  virtual PropertyFlags GetPropertyFlags() const = 0;
  // ChangedByUser when nothing is recorded.
  virtual PropertyChangedBy GetChangedBy(const std::wstring& key) const = 0;
  virtual void SetChangedBy(const std::wstring& key, PropertyChangedBy changedBy) = 0;
};

} // namespace kxhelper
