#include "Core/Helper/Settings/SettingsDomainPersistent.h"

#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Settings/CreateStorageInterface.h"
#include "Core/Helper/Settings/PropertyHandler.h"
#include "Core/Helper/Settings/SettingsDomainType.h"
#include "Core/Helper/Settings/StorageInterface.h"
#include "Core/Helper/Std/CException.h"

#include <boost/uuid/nil_generator.hpp>

#include <sstream>

namespace kxhelper
{

namespace SettingsDomainPersistentDetail
{

bool IsTidelink(int edition)
{
  return edition == 10 || edition == 11 || edition == 20;
}

bool IsTidecare(int edition)
{
  return edition == 2 || edition == 3;
}

template <typename T>
SettingVariant FromFound(const std::pair<bool, T>& found)
{
  return found.first ? SettingVariant(found.second) : SettingVariant();
}

template <typename T>
SettingVariant FromOptional(std::optional<T>&& found)
{
  return found ? SettingVariant(std::move(*found)) : SettingVariant();
}

} // namespace SettingsDomainPersistentDetail

SettingsDomainPersistent::SettingsDomainPersistent(PropertyFlags ownFlags, int32_t option)
  : SettingsDomainBase(Persistent, "Persistent Domain", 0, boost::uuids::nil_uuid())
  , m_OwnFlags(ownFlags)
  , m_Option(option)
  , m_MachineStorageFactory([] { return CreateStorageInterface(1, true); })
{
}

SettingsDomainPersistent::~SettingsDomainPersistent() = default;

SettingVariant SettingsDomainPersistent::ReadFromStorage(StorageInterface& storage, const std::wstring& key,
                                                         PropertyFlags flags)
{
  using namespace SettingsDomainPersistentDetail;
  switch (PropertyFlag::TypeCode(flags))
  {
  case 0x1:
    return FromFound(storage.LoadDouble(key));
  case 0x2:
    return FromFound(storage.LoadInt(key));
  case 0x4:
    return FromFound(storage.LoadInt64(key));
  case 0x8:
    return FromOptional(storage.LoadString(key));
  case 0x10:
  {
    const auto found = storage.LoadInt(key);
    return found.first ? SettingVariant(found.second != 0) : SettingVariant();
  }
  case 0x20:
    return FromOptional(storage.LoadByteArray(key));
  case 0x42:
    return FromOptional(storage.LoadIntVector(key));
  case 0x44:
    return FromOptional(storage.LoadInt64Vector(key));
  case 0x48:
    return FromOptional(storage.LoadStringVector(key));
  case 0x50:
    return FromOptional(storage.LoadBoolVector(key));
  case 0x60:
    return FromOptional(storage.LoadByteArrayVector(key));
  case 0x88:
  case 0x108:
    return FromOptional(storage.LoadCryptedString(key, flags));
  case 0xA0:
  case 0x120:
    return FromOptional(storage.LoadCryptedByteArray(key, flags));
  case 0xC2:
  case 0x142:
    return FromOptional(storage.LoadCryptedIntVector(key, flags));
  case 0xC8:
  case 0x148:
    return FromOptional(storage.LoadCryptedStringVector(key, flags));
  default:
    return SettingVariant();
  }
}

bool SettingsDomainPersistent::WriteToStorage(StorageInterface& storage, const std::wstring& key, PropertyFlags flags,
                                              const SettingVariant& value)
{
  // boost::get on a reference throws boost::bad_get before anything is written.
  switch (PropertyFlag::TypeCode(flags))
  {
  case 0x1:
    storage.SaveDouble(key, boost::get<double>(value));
    return true;
  case 0x2:
    storage.SaveInt(key, boost::get<int32_t>(value));
    return true;
  case 0x4:
    storage.SaveInt64(key, boost::get<int64_t>(value));
    return true;
  case 0x8:
    storage.SaveString(key, boost::get<std::wstring>(value));
    return true;
  case 0x10:
    storage.SaveInt(key, boost::get<bool>(value) ? 1 : 0);
    return true;
  case 0x20:
    storage.SaveByteArray(key, boost::get<ByteArrayTuple>(value));
    return true;
  case 0x42:
    storage.SaveIntVector(key, boost::get<std::vector<int32_t>>(value));
    return true;
  case 0x44:
    storage.SaveInt64Vector(key, boost::get<std::vector<int64_t>>(value));
    return true;
  case 0x48:
    storage.SaveStringVector(key, boost::get<std::vector<std::wstring>>(value));
    return true;
  case 0x50:
    storage.SaveBoolVector(key, boost::get<std::vector<bool>>(value));
    return true;
  case 0x60:
    storage.SaveByteArrayVector(key, boost::get<std::vector<ByteArrayTuple>>(value));
    return true;
  case 0x88:
  case 0x108:
    storage.SaveCryptedString(key, boost::get<std::wstring>(value), flags);
    return true;
  case 0xA0:
  case 0x120:
    storage.SaveCryptedByteArray(key, boost::get<ByteArrayTuple>(value), flags);
    return true;
  case 0xC2:
  case 0x142:
    storage.SaveCryptedIntVector(key, boost::get<std::vector<int32_t>>(value), flags);
    return true;
  case 0xC8:
  case 0x148:
    storage.SaveCryptedStringVector(key, boost::get<std::vector<std::wstring>>(value), flags);
    return true;
  default:
    return false;
  }
}

void SettingsDomainPersistent::SetPropInternal(const std::wstring& key, PropertyFlags flags,
                                               const SettingVariant& newValue, const SettingVariant& effectiveValue,
                                               const SettingVariant& defaultValue, bool suppressStorage,
                                               int32_t numberOfDefaultDomains, PropertyFlags allowedKinds,
                                               const std::shared_ptr<StorageInterface>& storage,
                                               PropertyChangedBy changedBy)
{
  const int edition = Edition::GetEdition();
  bool store = storage && (flags & PropertyFlag::NotStored) == 0 && !suppressStorage && (flags & allowedKinds) != 0 &&
               edition != 5 && (numberOfDefaultDomains > 1 || newValue != effectiveValue);

  if (store)
  {
    const bool restricted =
        (SettingsDomainPersistentDetail::IsTidecare(edition) && (flags & PropertyFlag::Tidecare) == 0) ||
        (SettingsDomainPersistentDetail::IsTidelink(edition) && (flags & PropertyFlag::Tidelink) == 0) ||
        (edition == 25 && (flags & PropertyFlag::Tidecare) == 0);
    if (restricted)
      store = (flags & PropertyFlag::StoredWhenPresent) != 0 && storage->HasKey(key);
  }

  // The user settings of root are never stored.
  if (store && allowedKinds == PropertyFlag::UserSettings && IsProcessOwnerRootUser())
    store = false;

  if (store && numberOfDefaultDomains == 1)
  {
    bool remove = newValue == defaultValue;
    if (!remove && m_OwnFlags == PropertyFlag::MachineSettings && !IsProcessOwnerRootUser())
    {
      // A user process's machine settings need not repeat what the machine-wide domain holds.
      const std::shared_ptr<StorageInterface> machine = m_MachineStorageFactory ? m_MachineStorageFactory() : nullptr;
      if (machine)
      {
        const SettingVariant machineValue = ReadFromStorage(*machine, key, flags);
        remove = machineValue.IsDefined() && machineValue == newValue && storage->GetScope() != 1;
      }
    }
    if (remove)
    {
      try
      {
        storage->DeleteValue(key);
      }
      catch (const kxstd::CException& e)
      {
        LogException(L"SettingsDomainPersistent::SetPropInternal() DeleteValue", e);
      }
      store = false;
    }
  }

  if (store)
  {
    try
    {
      WriteToStorage(*storage, key, flags, newValue);
    }
    catch (const kxstd::CException& e)
    {
      LogException(L"SettingsDomainPersistent::SetPropInternal() save to storage", e);
    }
  }

  SetValue(key, newValue);
  SetChangedBy(key, changedBy);
}

bool SettingsDomainPersistent::LoadFromStorage(const std::shared_ptr<StorageInterface>& storage,
                                               PropertyFlags exclusionMask,
                                               const std::shared_ptr<PropertyHandler>& handler)
{
  PropertyEnumerator forEach;
  if (handler)
    forEach = [&handler](const PropertyVisitor& visitor) { handler->ForEachDeclaredKey(visitor); };
  else
    forEach = [](const PropertyVisitor&) {};
  return LoadFromStorage(storage, exclusionMask, forEach);
}

bool SettingsDomainPersistent::LoadFromStorage(const std::shared_ptr<StorageInterface>& storage,
                                               PropertyFlags exclusionMask, const PropertyEnumerator& forEachProperty)
{
  SetStorage(storage);
  if (!storage)
    return false;

  try
  {
    storage->Prepare();
  }
  catch (const kxstd::CException& e)
  {
    LogException(L"SettingsDomainPersistent::LoadFromStorage() load from storage", e);
  }

  const int edition = Edition::GetEdition();
  const PropertyFlags ownFlags = m_OwnFlags;
  forEachProperty([&](const std::wstring& key, const PropertyFlags& flags, const SettingVariant&) {
    using namespace SettingsDomainPersistentDetail;
    if (edition == 26 && (flags & PropertyFlag::Edition26) == 0)
      return;
    if (IsTidelink(edition) && (flags & (PropertyFlag::Tidelink | PropertyFlag::StoredWhenPresent)) == 0)
      return;
    if ((flags & ownFlags) != ownFlags || (flags & PropertyFlag::NotLoaded) != 0)
      return;
    if (exclusionMask != 0 && (flags & exclusionMask) == exclusionMask)
      return;
    if (edition == 5 && (flags & PropertyFlag::Portable) == 0)
      return;
    if (IsTidecare(edition) && (flags & (PropertyFlag::Tidecare | PropertyFlag::StoredWhenPresent)) == 0)
      return;
    SettingVariant value = ReadFromStorage(*storage, key, flags);
    if (value.IsDefined())
      StoreValue(key, std::move(value));
  });

  storage->Synchronize();
  return true;
}

void SettingsDomainPersistent::SetStorage(const std::shared_ptr<StorageInterface>& storage)
{
  std::atomic_store(&m_Storage, storage);
}

std::shared_ptr<StorageInterface> SettingsDomainPersistent::GetStorage() const
{
  return std::atomic_load(&m_Storage);
}

PropertyFlags SettingsDomainPersistent::GetPropertyFlags() const
{
  return m_OwnFlags;
}

PropertyChangedBy SettingsDomainPersistent::GetChangedBy(const std::wstring& key) const
{
  std::lock_guard<std::recursive_mutex> lock(m_ChangedByMutex);
  const auto found = m_ChangedBy.find(key);
  return found == m_ChangedBy.end() ? ChangedByUser : found->second;
}

void SettingsDomainPersistent::SetChangedBy(const std::wstring& key, PropertyChangedBy changedBy)
{
  std::lock_guard<std::recursive_mutex> lock(m_ChangedByMutex);
  m_ChangedBy[key] = changedBy;
}

std::wstring SettingsDomainPersistent::Dump(bool withValues, const KeyFilter& filter) const
{
  std::wostringstream out;
  out << SettingsDomainBase::Dump(withValues, filter);
  std::lock_guard<std::recursive_mutex> lock(m_ChangedByMutex);
  for (const auto& [key, changedBy] : m_ChangedBy)
  {
    if (filter && !filter(key))
      continue;
    out << "\t\t\t" << key << ": ";
    if (changedBy == ChangedByUser)
      out << "ChangedByUser";
    else if (changedBy == ChangedByLogic)
      out << "ChangedByLogic";
    out << "\n";
  }
  return out.str();
}

void SettingsDomainPersistent::SetMachineStorageFactory(MachineStorageFactory factory)
{
  m_MachineStorageFactory = std::move(factory);
}

} // namespace kxhelper
