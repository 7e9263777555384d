#include "Core/Helper/Settings/PropertyHandler.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Settings/Property.h"
#include "Core/Helper/Settings/SettingsDomainBase.h"
#include "Core/Helper/Settings/SettingsDomainPersistent.h"
#include "Core/Helper/Settings/SettingsDomainType.h"

#include <boost/uuid/nil_generator.hpp>

#include <algorithm>
#include <set>
#include <shared_mutex>

namespace kxhelper
{

namespace PropertyHandlerDetail
{

template <typename T>
const T* Alternative(const SettingVariant& value)
{
  return boost::get<T>(&static_cast<const AnyValueVariant&>(value));
}

// The typed read: the content when the value holds the alternative, else the logged failure and
// the zero result.
template <typename T>
T TypedRead(const SettingVariant& value, const wchar_t* failureText, const std::wstring& key)
{
  if (const T* content = Alternative<T>(value))
    return *content;
  kxhelper::LogF(300, failureText, key);
  return T();
}

SettingVariant FirstDefined(const PropertyHandler::DomainList& domains, const std::wstring& key)
{
  for (const auto& domain : domains)
  {
    SettingVariant value = domain->GetValue(key);
    if (value.IsDefined())
      return value;
  }
  return SettingVariant();
}

void SortByPriority(PropertyHandler::DomainList& domains)
{
  std::stable_sort(domains.begin(), domains.end(),
                   [](const std::shared_ptr<ISettingsDomain>& a, const std::shared_ptr<ISettingsDomain>& b) {
                     return a->GetPriority() > b->GetPriority();
                   });
}

// Whether a change notification of the property would reach anybody.
bool HasChangeSubscriber(const Property& property)
{
  return property.intChanged.FindConnected() || property.boolChanged.FindConnected() ||
         property.stringChanged.FindConnected() || property.valueChanged.FindConnected();
}

} // namespace PropertyHandlerDetail

using PropertyHandlerDetail::FirstDefined;
using PropertyHandlerDetail::TypedRead;

const char* const PropertyHandler::DefaultDomainName = "Default Domain";

PropertyHandler::PropertyHandler(PropertyFlags settingsKind, int32_t option)
  : m_DefaultDomain(std::make_shared<SettingsDomainBase>(Defaults, DefaultDomainName, 0, boost::uuids::nil_uuid()))
  , m_PersistentDomain(std::make_shared<SettingsDomainPersistent>(settingsKind, option))
  , m_SettingsKind(settingsKind)
{
  m_DefaultDomains.push_back(m_DefaultDomain);
}

PropertyHandler::~PropertyHandler() = default;

void PropertyHandler::AddProperty(const std::wstring& key, const SettingVariant& defaultValue, PropertyFlags flags)
{
  m_Properties[key] = std::make_shared<Property>(flags);
  m_DefaultDomain->SetValue(key, defaultValue);
}

bool PropertyHandler::HasProperty(const std::wstring& key) const
{
  return m_Properties.count(key) != 0;
}

PropertyFlags PropertyHandler::GetPropertyFlags(const std::wstring& key) const
{
  const auto found = m_Properties.find(key);
  return found == m_Properties.end() ? 0 : found->second->GetFlags();
}

std::shared_ptr<Property> PropertyHandler::GetProperty(const std::wstring& key) const
{
  const auto found = m_Properties.find(key);
  return found == m_Properties.end() ? std::make_shared<Property>(0) : found->second;
}

SettingVariant PropertyHandler::GetValue(const std::wstring& key) const
{
  SettingVariant value = GetEnforcedValue(key);
  if (value.IsDefined())
    return value;
  value = m_PersistentDomain->GetValue(key);
  if (value.IsDefined())
    return value;
  return GetDefaultValue(key);
}

SettingVariant PropertyHandler::GetDefaultValue(const std::wstring& key) const
{
  std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
  return FirstDefined(m_DefaultDomains, key);
}

SettingVariant PropertyHandler::GetEnforcedValue(const std::wstring& key) const
{
  std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
  return FirstDefined(m_EnforcedDomains, key);
}

int32_t PropertyHandler::GetInt(const std::wstring& key) const
{
  return TypedRead<int32_t>(GetValue(key), L"GetInt failed for %1%", key);
}

bool PropertyHandler::GetBool(const std::wstring& key) const
{
  return TypedRead<bool>(GetValue(key), L"GetBool failed for %1%", key);
}

std::wstring PropertyHandler::GetString(const std::wstring& key) const
{
  return TypedRead<std::wstring>(GetValue(key), L"GetString failed for %1%", key);
}

double PropertyHandler::GetDouble(const std::wstring& key) const
{
  return TypedRead<double>(GetValue(key), L"GetDouble failed for %1%", key);
}

ByteArrayTuple PropertyHandler::GetByteArrayPtrTuple(const std::wstring& key) const
{
  return TypedRead<ByteArrayTuple>(GetValue(key), L"GetByteArrayPtrTuple failed for %1%", key);
}

int64_t PropertyHandler::GetInt64(const std::wstring& key) const
{
  return TypedRead<int64_t>(GetValue(key), L"GetInt64 failed for %1%", key);
}

bool PropertyHandler::IsEnforced(const std::wstring& key) const
{
  return GetEnforcedValue(key).IsDefined();
}

bool PropertyHandler::HasEnforcedDomains() const
{
  std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
  return !m_EnforcedDomains.empty();
}

std::wstring PropertyHandler::GetSettingsTypeName() const
{
  if (m_SettingsKind == PropertyFlag::MachineSettings)
    return L"MachineSettings";
  if (m_SettingsKind == PropertyFlag::UserSettings)
    return L"UserSettings";
  return L"UnknownSettings";
}

std::string PropertyHandler::GetNonDefaultDomainName() const
{
  const auto firstOther = [](const DomainList& domains) {
    for (const auto& domain : domains)
    {
      std::string name = domain->GetName();
      if (!name.empty() && name != DefaultDomainName)
        return name;
    }
    return std::string();
  };
  {
    std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
    std::string name = firstOther(m_DefaultDomains);
    if (!name.empty())
      return name;
  }
  std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
  return firstOther(m_EnforcedDomains);
}

void PropertyHandler::SetValue(const std::wstring& key, const SettingVariant& value, bool suppressStorage,
                               PropertyChangedBy changedBy)
{
  const std::shared_ptr<StorageInterface> storage = m_PersistentDomain->GetStorage();
  SetPropertyValueInStorage(key, value, storage, m_PersistentDomain->GetPropertyFlags(), suppressStorage, changedBy);
}

void PropertyHandler::SetPropertyValueInStorage(const std::wstring& key, const SettingVariant& value,
                                                const std::shared_ptr<StorageInterface>& storage,
                                                PropertyFlags allowedKinds, bool suppressStorage,
                                                PropertyChangedBy changedBy)
{
  if (IsEnforced(key))
  {
    kxhelper::LogF(300, L"PropertyHandler tried to change enforced property '%1%'", key);
    return;
  }
  const std::shared_ptr<Property> property = GetProperty(key);
  std::unique_lock<std::shared_mutex> lock(property->lock);

  if (Property::InterceptorSignal* interceptor = property->setInterceptor.FindConnected())
  {
    lock.unlock();
    // The interceptor decides: it may store a value of its own through the commit function
    // (nobody is notified of that) and lets the write go on only by returning true.
    const CommitFunction commit = [&](const std::wstring& commitKey, const SettingVariant& commitValue) {
      StoreInPersistentDomain(commitKey, GetPropertyFlags(commitKey), commitValue, storage, allowedKinds,
                              suppressStorage, changedBy);
    };
    const boost::optional<bool> proceed = (*interceptor)(key, value, commit);
    if (!proceed || !*proceed)
      return;
    lock.lock();
  }

  const SettingVariant previous = GetValue(key);
  StoreInPersistentDomain(key, property->GetFlags(), value, storage, allowedKinds, suppressStorage, changedBy);
  lock.unlock();
  NotifyChanged(key, previous);
}

void PropertyHandler::StoreInPersistentDomain(const std::wstring& key, PropertyFlags flags, const SettingVariant& value,
                                              const std::shared_ptr<StorageInterface>& storage,
                                              PropertyFlags allowedKinds, bool suppressStorage,
                                              PropertyChangedBy changedBy)
{
  const SettingVariant effective = GetValue(key);
  const SettingVariant defaultValue = GetDefaultValue(key);
  int32_t defaultsHoldingKey = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
    for (const auto& domain : m_DefaultDomains)
      if (domain->GetValue(key).IsDefined())
        ++defaultsHoldingKey;
  }
  m_PersistentDomain->SetPropInternal(key, flags, value, effective, defaultValue, suppressStorage, defaultsHoldingKey,
                                      allowedKinds, storage, changedBy);
}

void PropertyHandler::NotifyChanged(const std::wstring& key, const SettingVariant& previous) const
{
  const std::shared_ptr<Property> property = GetProperty(key);
  // Only the first typed signal with a subscriber is considered, and it fires only when the
  // previous value is of its type.
  if (Property::IntSignal* intSignal = property->intChanged.FindConnected())
  {
    if (const int32_t* content = PropertyHandlerDetail::Alternative<int32_t>(previous))
      (*intSignal)(key, *content);
  }
  else if (Property::BoolSignal* boolSignal = property->boolChanged.FindConnected())
  {
    if (const bool* content = PropertyHandlerDetail::Alternative<bool>(previous))
      (*boolSignal)(key, *content);
  }
  else if (Property::StringSignal* stringSignal = property->stringChanged.FindConnected())
  {
    if (const std::wstring* content = PropertyHandlerDetail::Alternative<std::wstring>(previous))
      (*stringSignal)(key, *content);
  }
  if (Property::ValueSignal* valueSignal = property->valueChanged.FindConnected())
    (*valueSignal)(key, previous);
}

template <typename Slot, typename Trigger>
boost::signals2::connection PropertyHandler::Subscribe(const std::wstring& key, const Slot& slot, bool callNow,
                                                       Trigger trigger)
{
  const std::shared_ptr<Property> property = GetProperty(key);
  std::unique_lock<std::shared_mutex> lock(property->lock);
  const boost::signals2::connection connection = trigger(*property, slot, callNow);
  return connection;
}

boost::signals2::connection PropertyHandler::SubscribeValueChanged(const std::wstring& key, const ValueSlot& slot,
                                                                   bool callNow)
{
  return Subscribe(key, slot, callNow, [this, &key](Property& property, const ValueSlot& s, bool now) {
    Property::ValueSignal& signal = property.valueChanged.Get();
    boost::signals2::connection connection = signal.connect(s);
    if (now)
      signal(key, GetValue(key));
    return connection;
  });
}

boost::signals2::connection PropertyHandler::SubscribeIntChanged(const std::wstring& key, const IntSlot& slot,
                                                                 bool callNow)
{
  return Subscribe(key, slot, callNow, [this, &key](Property& property, const IntSlot& s, bool now) {
    Property::IntSignal& signal = property.intChanged.Get();
    boost::signals2::connection connection = signal.connect(s);
    if (now)
      signal(key, GetInt(key));
    return connection;
  });
}

boost::signals2::connection PropertyHandler::SubscribeBoolChanged(const std::wstring& key, const BoolSlot& slot,
                                                                  bool callNow)
{
  return Subscribe(key, slot, callNow, [this, &key](Property& property, const BoolSlot& s, bool now) {
    Property::BoolSignal& signal = property.boolChanged.Get();
    boost::signals2::connection connection = signal.connect(s);
    if (now)
      signal(key, GetBool(key));
    return connection;
  });
}

boost::signals2::connection PropertyHandler::SubscribeStringChanged(const std::wstring& key, const StringSlot& slot,
                                                                    bool callNow)
{
  return Subscribe(key, slot, callNow, [this, &key](Property& property, const StringSlot& s, bool now) {
    Property::StringSignal& signal = property.stringChanged.Get();
    boost::signals2::connection connection = signal.connect(s);
    if (now)
      signal(key, GetString(key));
    return connection;
  });
}

boost::signals2::connection PropertyHandler::SubscribeEnforcedChanged(const std::wstring& key, const EnforcedSlot& slot,
                                                                      bool callNow)
{
  return Subscribe(key, slot, callNow, [this, &key](Property& property, const EnforcedSlot& s, bool now) {
    Property::EnforcedSignal& signal = property.enforcedChanged.Get();
    boost::signals2::connection connection = signal.connect(s);
    if (now)
      signal(key, IsEnforced(key));
    return connection;
  });
}

boost::signals2::connection PropertyHandler::SubscribeSetInterceptor(const std::wstring& key,
                                                                     const InterceptorSlot& slot)
{
  return Subscribe(key, slot, false, [](Property& property, const InterceptorSlot& s, bool) {
    return property.setInterceptor.Get().connect(s);
  });
}

void PropertyHandler::ForEachProperty(const PropertyVisitor& visitor, bool takeSharedLock) const
{
  for (const auto& entry : m_Properties)
  {
    const std::shared_ptr<Property> property = entry.second;
    std::shared_lock<std::shared_mutex> lock(property->lock, std::defer_lock);
    if (takeSharedLock)
      lock.lock();
    const SettingVariant value = GetValue(entry.first);
    visitor(entry.first, property->GetFlags(), value);
  }
}

void PropertyHandler::ForEachDeclaredKey(const PropertyVisitor& visitor) const
{
  const SettingVariant none;
  for (const auto& entry : m_Properties)
  {
    const PropertyFlags flags = entry.second->GetFlags();
    visitor(entry.first, flags, none);
  }
}

void PropertyHandler::SetStorage(const std::shared_ptr<StorageInterface>& storage)
{
  m_PersistentDomain->SetStorage(storage);
}

bool PropertyHandler::LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask)
{
  const std::shared_ptr<PropertyHandler> self = shared_from_this();
  const bool loaded = m_PersistentDomain->LoadFromStorage(storage, exclusionMask, self);
  // Every subscriber learns that its key may have moved from the default to what was loaded.
  // The declared keys are the keys of the built-in default domain; only keys with a subscriber
  // need their default read.
  for (const auto& entry : m_Properties)
    if (PropertyHandlerDetail::HasChangeSubscriber(*entry.second))
      NotifyChanged(entry.first, m_DefaultDomain->GetValue(entry.first));
  return loaded;
}

void PropertyHandler::RecordChanges(const DomainList& domains, ChangeMap& changes) const
{
  // Keys first, values after: reading a value takes the list mutexes, which must never be taken
  // inside a domain's own lock.
  std::set<std::wstring> keys;
  for (const auto& domain : domains)
    if (domain)
      domain->ForEachValue([&keys](const std::wstring& key, const SettingVariant&) { keys.insert(key); }, true);
  for (const std::wstring& key : keys)
    if (changes.count(key) == 0)
      changes.emplace(key, std::make_pair(GetValue(key), IsEnforced(key)));
}

void PropertyHandler::NotifyDomainChanges(const ChangeMap& changes) const
{
  for (const auto& change : changes)
  {
    const std::wstring& key = change.first;
    if (GetValue(key) != change.second.first)
      NotifyChanged(key, change.second.first);
    if (IsEnforced(key) != change.second.second)
    {
      const std::shared_ptr<Property> property = GetProperty(key);
      if (Property::EnforcedSignal* signal = property->enforcedChanged.FindConnected())
        (*signal)(key, change.second.second);
    }
  }
}

void PropertyHandler::AddDomainInternal(const std::shared_ptr<ISettingsDomain>& domain)
{
  if (!domain || domain->IsEmpty())
    return;
  if (domain->GetType() == Defaults)
  {
    std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
    m_DefaultDomains.push_back(domain);
    PropertyHandlerDetail::SortByPriority(m_DefaultDomains);
  }
  else if (domain->GetType() == Enforced)
  {
    std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
    m_EnforcedDomains.push_back(domain);
    PropertyHandlerDetail::SortByPriority(m_EnforcedDomains);
  }
}

void PropertyHandler::RemoveDomainInternal(const std::shared_ptr<ISettingsDomain>& domain)
{
  if (!domain || domain == m_DefaultDomain)
    return;
  const auto remove = [&domain](DomainList& list) {
    list.erase(std::remove(list.begin(), list.end(), domain), list.end());
  };
  if (domain->GetType() == Enforced)
  {
    std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
    remove(m_EnforcedDomains);
  }
  else if (domain->GetType() == Defaults)
  {
    std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
    remove(m_DefaultDomains);
  }
}

PropertyHandler::DomainList PropertyHandler::FindDomains(const boost::uuids::uuid& domainId) const
{
  DomainList found;
  {
    std::lock_guard<std::recursive_mutex> lock(m_EnforcedDomainsMutex);
    for (const auto& domain : m_EnforcedDomains)
      if (domain->GetUUID() == domainId)
        found.push_back(domain);
  }
  std::lock_guard<std::recursive_mutex> lock(m_DefaultDomainsMutex);
  for (const auto& domain : m_DefaultDomains)
    if (domain != m_DefaultDomain && domain->GetUUID() == domainId)
      found.push_back(domain);
  return found;
}

void PropertyHandler::AddDomains(const DomainList& domains)
{
  ChangeMap changes;
  RecordChanges(domains, changes);
  for (const auto& domain : domains)
    AddDomainInternal(domain);
  kxhelper::LogF(100, L"PropertyHandler::AddDomains: %1%", GetSettingsTypeName());
  NotifyDomainChanges(changes);
}

void PropertyHandler::RemoveDomains(const DomainList& domains)
{
  ChangeMap changes;
  RecordChanges(domains, changes);
  for (const auto& domain : domains)
    RemoveDomainInternal(domain);
  kxhelper::LogF(100, L"PropertyHandler::RemoveDomains: %1%", GetSettingsTypeName());
  NotifyDomainChanges(changes);
}

void PropertyHandler::RemoveDomains(const boost::uuids::uuid& domainId)
{
  RemoveDomains(FindDomains(domainId));
}

void PropertyHandler::UpdateDomains(const DomainList& domains)
{
  DomainList old;
  for (const auto& domain : domains)
    if (domain)
      for (const auto& existing : FindDomains(domain->GetUUID()))
        if (std::find(old.begin(), old.end(), existing) == old.end())
          old.push_back(existing);
  ChangeMap changes;
  RecordChanges(domains, changes);
  RecordChanges(old, changes);
  for (const auto& domain : old)
    RemoveDomainInternal(domain);
  for (const auto& domain : domains)
    AddDomainInternal(domain);
  kxhelper::LogF(100, L"PropertyHandler::UpdateDomains: %1%", GetSettingsTypeName());
  NotifyDomainChanges(changes);
}

} // namespace kxhelper
