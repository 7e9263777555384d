#include "Core/Helper/Settings/Settings.h"

#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"
#include "Core/Helper/Settings/SettingsConverter.h"
#include "Core/Helper/Settings/SettingsIPCContainer.h"
#include "Core/Helper/Settings/SettingsKeyTables.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/signals2/connection.hpp>

#include <exception>

namespace kxhelper
{

namespace SettingsDetail
{

struct BaseKey
{
  const std::wstring& key;
  SettingVariant defaultValue;
  uint32_t typeCode;
  uint32_t behaviour;
};

// The keys every settings object has, in declaration order.
std::vector<BaseKey> BaseKeys()
{
  namespace K = SettingsKeys;
  return {
      {K::DeviceAuthenticationToken, ByteArrayTuple(), 0x20, 0xC000046D},
      {K::RequestDeviceAuthenticationToken, true, 0x10, 0x1000110D},
      {K::ClientIC, int32_t(0), 0x2, 0x4000060D},
      {K::ClientID, int32_t(0), 0x2, 0x40000001},
      {K::Gatewayname, std::wstring(), 0x8, 0x40001109},
      {K::KeepAliveServerName, std::wstring(), 0x8, 0x40001109},
      {K::LogLevelVerboseStarted, std::wstring(), 0x8, 0x40001709},
      {K::Logging, true, 0x10, 0x20015109},
      {K::Log_Level, int32_t(100), 0x2, 0x40005109},
      {K::Version, std::wstring(), 0x8, 0x8000064D},
      {K::PreviousVersion, std::wstring(), 0x8, 0x8000066D},
      {K::Uses_CustomServer, false, 0x10, 0x40000008},
      {K::IPC_Port_Service, int32_t(5939), 0x2, 0x4000400D},
      {K::UseTestMasterKeys, false, 0x10, 0x1000110D},
      {K::Service_Installation_Status, int32_t(0), 0x2, 0x40001709},
      {K::MIDVersion, int32_t(0), 0x2, 0x40002601},
      {K::MIDBetaVersion, int32_t(0), 0x2, 0x40001321},
      {K::MIDAttractionGUID, std::wstring(), 0x8, 0x40002605},
      {K::MIDAttractionGUIDBackup, std::wstring(), 0x8, 0x40001705},
      {K::MIDInitiativeGUID, std::wstring(), 0x8, 0x40002605},
      {K::MIDForceUpdate, int32_t(0), 0x2, 0x40002205},
      {K::ProxyUsername, std::wstring(), 0x8, 0x4000190D},
      {K::Proxy_Type, int32_t(1), 0x2, 0x2000190D},
      {K::Proxy_IP, std::wstring(), 0x8, 0x2000190D},
      {K::SharedMemoryIPC, false, 0x10, 0x10005109},
      {K::SharedMemoryIPCFallback, true, 0x10, 0x10005109},
      {K::EnableIPv6DNSResolution, true, 0x10, 0x10001929},
      {K::CurlVerboseLogging, false, 0x10, 0x10000609},
      {K::EnabledProxyAuthMethods, int32_t(-1), 0x2, 0x10001929},
  };
}

// The base keys that a settings command may set: the logging switches, which support and
// remote settings turn on and off. Nothing else: the other base keys point the program
// somewhere (gateway, keep-alive server, custom server, proxy, inter-process port and transport,
// IPv6 resolution), choose its keys (test master keys), identify this installation (client id
// and IC, device token, machine identity, version) or record the program's own state; and
// "CurlVerboseLogging" would write request headers, tokens included, to the log.
const std::wstring* const CommandWritableBaseKeys[] = {
    &SettingsKeys::Logging,
    &SettingsKeys::Log_Level,
    &SettingsKeys::LogLevelVerboseStarted,
};

// The base keys that a settings container from the other process may set; the same, for the same
// reasons. Derived settings objects open their own keys.
const std::wstring* const ContainerWritableBaseKeys[] = {
    &SettingsKeys::Logging,
    &SettingsKeys::Log_Level,
    &SettingsKeys::LogLevelVerboseStarted,
};

template <typename T>
std::vector<T> VectorOf(const SettingVariant& value)
{
  if (const std::vector<T>* content = boost::get<std::vector<T>>(&static_cast<const AnyValueVariant&>(value)))
    return *content;
  return {};
}

// The value alternative that a key's storage type code stands for; -1 for a code that is not
// stored.
int AlternativeOfTypeCode(uint32_t typeCode)
{
  switch (typeCode & ~(PropertyFlag::TypeCryptedBuiltInKey | PropertyFlag::TypeCryptedNameKey))
  {
  case PropertyFlag::TypeDouble:
    return AnyValue::IndexDouble;
  case PropertyFlag::TypeInt:
    return AnyValue::IndexInt;
  case PropertyFlag::TypeInt64:
    return AnyValue::IndexInt64;
  case PropertyFlag::TypeString:
    return AnyValue::IndexString;
  case PropertyFlag::TypeBool:
    return AnyValue::IndexBool;
  case PropertyFlag::TypeByteArray:
    return AnyValue::IndexByteArray;
  case PropertyFlag::TypeVector | PropertyFlag::TypeInt:
    return AnyValue::IndexIntVector;
  case PropertyFlag::TypeVector | PropertyFlag::TypeInt64:
    return AnyValue::IndexInt64Vector;
  case PropertyFlag::TypeVector | PropertyFlag::TypeString:
    return AnyValue::IndexStringVector;
  case PropertyFlag::TypeVector | PropertyFlag::TypeBool:
    return AnyValue::IndexBoolVector;
  case PropertyFlag::TypeVector | PropertyFlag::TypeByteArray:
    return AnyValue::IndexByteArrayVector;
  default:
    return -1;
  }
}

const wchar_t* SourceName(SettingsWriteSource source)
{
  return source == SettingsWriteSource::Command ? L"a command" : L"another process";
}

} // namespace SettingsDetail

Settings::Settings(const std::wstring& name, PropertyFlags settingsKind, const ConverterList& converters,
                   int32_t option)
  : m_Handler(std::make_shared<PropertyHandler>(settingsKind, option))
  , m_Name(name)
{
  m_Converters.push_back(std::make_shared<SettingsConverter>());
  m_Converters.insert(m_Converters.end(), converters.begin(), converters.end());

  for (const SettingsDetail::BaseKey& base : SettingsDetail::BaseKeys())
    AddProperty(base.key, base.defaultValue, PropertyFlag::Make(base.typeCode, base.behaviour));
  for (const std::wstring* key : SettingsDetail::CommandWritableBaseKeys)
    AllowWriteFrom(SettingsWriteSource::Command, *key);
  for (const std::wstring* key : SettingsDetail::ContainerWritableBaseKeys)
    AllowWriteFrom(SettingsWriteSource::InterProcessContainer, *key);

  // The handler's signals die with it; the connections are kept only so that a handler that
  // somebody still holds never calls into a destroyed settings object.
  m_Connections.emplace_back(m_Handler->SubscribeIntChanged(
      SettingsKeys::ClientID, [this](const std::wstring&, int32_t) { RefreshClientIDCache(); }, false));
  RefreshClientIDCache();
  m_Connections.emplace_back(m_Handler->SubscribeStringChanged(
      SettingsKeys::Version, [this](const std::wstring&, std::wstring) { RefreshVersionCache(); }, false));
  RefreshVersionCache();
}

Settings::~Settings() = default;

void Settings::RefreshClientIDCache()
{
  const int32_t clientId = m_Handler->GetInt(SettingsKeys::ClientID);
  std::lock_guard<std::mutex> lock(m_ClientIDMutex);
  m_ClientID = clientId;
}

void Settings::RefreshVersionCache()
{
  std::wstring version = m_Handler->GetString(SettingsKeys::Version);
  std::lock_guard<std::mutex> lock(m_VersionMutex);
  m_Version = std::move(version);
}

boost::signals2::connection Settings::SubscribeSetInterceptor(const std::wstring& key,
                                                              const PropertyHandler::InterceptorSlot& slot)
{
  return m_Handler->SubscribeSetInterceptor(key, slot);
}

boost::signals2::connection Settings::SubscribeValueChanged(const std::wstring& key,
                                                            const PropertyHandler::ValueSlot& slot, bool callNow)
{
  return m_Handler->SubscribeValueChanged(key, slot, callNow);
}

boost::signals2::connection Settings::SubscribeIntChanged(const std::wstring& key, const PropertyHandler::IntSlot& slot,
                                                          bool callNow)
{
  return m_Handler->SubscribeIntChanged(key, slot, callNow);
}

boost::signals2::connection Settings::SubscribeBoolChanged(const std::wstring& key,
                                                           const PropertyHandler::BoolSlot& slot, bool callNow)
{
  return m_Handler->SubscribeBoolChanged(key, slot, callNow);
}

boost::signals2::connection Settings::SubscribeStringChanged(const std::wstring& key,
                                                             const PropertyHandler::StringSlot& slot, bool callNow)
{
  return m_Handler->SubscribeStringChanged(key, slot, callNow);
}

boost::signals2::connection Settings::SubscribeEnforcedChanged(const std::wstring& key,
                                                               const PropertyHandler::EnforcedSlot& slot, bool callNow)
{
  return m_Handler->SubscribeEnforcedChanged(key, slot, callNow);
}

void Settings::SetFromBCommand(const BCommand& command)
{
  const std::wstring key = command.GetParamString(1).second;
  if (key.empty())
    return;
  SettingVariant value;
  try
  {
    value = SettingVariant(static_cast<const AnyValueVariant&>(command.GetParamAny(2, 5).second));
  }
  catch (const std::exception& exception)
  {
    kxhelper::LogException(L"Settings::SetFromBCommand() " + key, exception);
    return;
  }
  SetFromOutside(SettingsWriteSource::Command, key, value);
}

void Settings::ReceivedSetPropertyContainer(const SettingsIPCContainer& container)
{
  const SettingsIPCContainer copy = container;
  for (const auto& entry : copy.values)
    if (GetValue(entry.first) != entry.second.first)
      SetFromOutside(SettingsWriteSource::InterProcessContainer, entry.first, entry.second.first);
}

void Settings::SetFromOutside(SettingsWriteSource source, const std::wstring& key, const SettingVariant& value)
{
  if (!IsWritableFrom(source, key))
  {
    kxhelper::LogF(300, L"Settings: refused to set '%1%' from %2%", key, SettingsDetail::SourceName(source));
    return;
  }
  // The persistent domain checks the kind only when it writes to storage; a value from outside
  // must fit the key whether or not it is stored.
  int expected = SettingsDetail::AlternativeOfTypeCode(PropertyFlag::TypeCode(GetPropertyFlags(key)));
  if (expected < 0)
    expected = GetDefaultValue(key).which();
  if (value.IsUndefined() || value.which() != expected)
  {
    kxhelper::LogF(300, L"Settings: refused a value of kind %1% for '%2%' from %3%", value.which(), key,
                   SettingsDetail::SourceName(source));
    return;
  }
  try
  {
    SetValue(key, value, false, ChangedByLogic);
  }
  catch (const std::exception& exception)
  {
    // A value of another kind than the key's (the persistent domain's type mismatch).
    kxhelper::LogException(L"Settings: could not set '" + key + L"' from " + SettingsDetail::SourceName(source),
                           exception);
  }
}

bool Settings::IsWritableFrom(SettingsWriteSource source, const std::wstring& key) const
{
  const std::set<std::wstring>& keys =
      source == SettingsWriteSource::Command ? m_CommandWritableKeys : m_ContainerWritableKeys;
  return keys.count(key) != 0;
}

void Settings::AllowWriteFrom(SettingsWriteSource source, const std::wstring& key)
{
  (source == SettingsWriteSource::Command ? m_CommandWritableKeys : m_ContainerWritableKeys).insert(key);
}

void Settings::RegisterInternalObservers()
{
  m_Connections.emplace_back(m_Handler->SubscribeBoolChanged(
      SettingsKeys::Logging,
      [this](const std::wstring&, bool) { kxhelper::SetLogState(GetBool(SettingsKeys::Logging)); }, false));
  m_Connections.emplace_back(m_Handler->SubscribeIntChanged(
      SettingsKeys::Log_Level,
      [this](const std::wstring&, int32_t) { kxhelper::SetLogLevel(GetInt(SettingsKeys::Log_Level)); }, false));
}

SettingVariant Settings::GetDefaultValue(const std::wstring& key)
{
  return m_Handler->GetDefaultValue(key);
}

PropertyFlags Settings::GetPropertyFlags(const std::wstring& key)
{
  return m_Handler->GetPropertyFlags(key);
}

SettingVariant Settings::GetValue(const std::wstring& key)
{
  return m_Handler->GetValue(key);
}

std::wstring Settings::GetString(const std::wstring& key)
{
  return m_Handler->GetString(key);
}

int32_t Settings::GetInt(const std::wstring& key)
{
  return m_Handler->GetInt(key);
}

int32_t Settings::GetInt(const std::string& key)
{
  return m_Handler->GetInt(kxstd::Utf8ToWString(key));
}

int64_t Settings::GetInt64(const std::wstring& key)
{
  return m_Handler->GetInt64(key);
}

int64_t Settings::GetInt64(const std::string& key)
{
  return m_Handler->GetInt64(kxstd::Utf8ToWString(key));
}

double Settings::GetDouble(const std::wstring& key)
{
  return m_Handler->GetDouble(key);
}

bool Settings::GetBool(const std::wstring& key)
{
  return m_Handler->GetBool(key);
}

ByteArrayTuple Settings::GetByteArrayPtrTuple(const std::wstring& key)
{
  return m_Handler->GetByteArrayPtrTuple(key);
}

std::vector<int32_t> Settings::GetIntVector(const std::wstring& key)
{
  return SettingsDetail::VectorOf<int32_t>(GetValue(key));
}

std::vector<int64_t> Settings::GetInt64Vector(const std::wstring& key)
{
  return SettingsDetail::VectorOf<int64_t>(GetValue(key));
}

std::vector<std::wstring> Settings::GetStringVector(const std::wstring& key)
{
  return SettingsDetail::VectorOf<std::wstring>(GetValue(key));
}

std::vector<bool> Settings::GetBoolVector(const std::wstring& key)
{
  return SettingsDetail::VectorOf<bool>(GetValue(key));
}

std::vector<ByteArrayTuple> Settings::GetByteArrayVector(const std::wstring& key)
{
  return SettingsDetail::VectorOf<ByteArrayTuple>(GetValue(key));
}

bool Settings::HasProperty(const std::wstring& key)
{
  return m_Handler->HasProperty(key);
}

bool Settings::IsEnforced(const std::wstring& key)
{
  return m_Handler->IsEnforced(key);
}

void Settings::ForEachProperty(const PropertyHandler::PropertyVisitor& visitor, bool sharedLock)
{
  m_Handler->ForEachProperty(visitor, sharedLock);
}

std::wstring Settings::GetSettingsTypeName()
{
  return m_Handler->GetSettingsTypeName();
}

int32_t Settings::GetClientID()
{
  std::lock_guard<std::mutex> lock(m_ClientIDMutex);
  return m_ClientID;
}

std::wstring Settings::GetVersion()
{
  std::lock_guard<std::mutex> lock(m_VersionMutex);
  return m_Version;
}

std::string Settings::GetNonDefaultDomainName()
{
  return m_Handler->GetNonDefaultDomainName();
}

bool Settings::HasEnforcedDomains()
{
  return m_Handler->HasEnforcedDomains();
}

void Settings::SetValue(const std::wstring& key, const SettingVariant& value, bool suppressStorage,
                        PropertyChangedBy changedBy)
{
  m_Handler->SetValue(key, value, suppressStorage, changedBy);
}

std::vector<ConvertedSetting> Settings::Convert(const std::wstring& name, const SettingVariant& value, bool flag)
{
  for (const auto& converter : m_Converters)
  {
    std::vector<ConvertedSetting> result = converter->Convert(name, value, flag);
    if (!result.empty())
      return result;
  }
  return {};
}

std::vector<ConvertedSetting> Settings::Convert(const std::wstring& name, const SettingVariant& value, bool flag,
                                                int extra)
{
  for (const auto& converter : m_Converters)
  {
    std::vector<ConvertedSetting> result = converter->Convert(name, value, flag, extra);
    if (!result.empty())
      return result;
  }
  return {};
}

void Settings::AddProperty(const std::wstring& key, const SettingVariant& defaultValue, PropertyFlags flags)
{
  m_Handler->AddProperty(key, defaultValue, flags);
}

void Settings::SetPropertyValueInStorage(const std::wstring& key, const SettingVariant& value,
                                         const std::shared_ptr<StorageInterface>& storage, PropertyFlags flags,
                                         bool suppressStorage, PropertyChangedBy changedBy)
{
  m_Handler->SetPropertyValueInStorage(key, value, storage, flags, suppressStorage, changedBy);
}

std::shared_ptr<Property> Settings::GetProperty(const std::wstring& key)
{
  return m_Handler->GetProperty(key);
}

void Settings::SetStorage(const std::shared_ptr<StorageInterface>& storage)
{
  m_Handler->SetStorage(storage);
}

bool Settings::LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask)
{
  m_Loaded = true;
  return m_Handler->LoadFromStorage(storage, exclusionMask);
}

bool Settings::IsLoaded() const
{
  return m_Loaded.load();
}

void Settings::EnsureClientIC()
{
  if (GetInt(SettingsKeys::ClientIC) != 0)
    return;
  KXAutoSeededRandomPool pool(false, 32);
  uint32_t value = 0;
  while (value == 0)
    value = pool.GenerateWord32();
  SetValue(SettingsKeys::ClientIC, static_cast<int32_t>(value), false, ChangedByUser);
}

void Settings::SetWString(const std::wstring& key, const std::wstring& value, bool suppressStorage,
                          PropertyChangedBy changedBy)
{
  SetValue(key, SettingVariant(value), suppressStorage, changedBy);
}

void Settings::SetBool(const std::wstring& key, bool value, bool suppressStorage, PropertyChangedBy changedBy)
{
  SetValue(key, SettingVariant(value), suppressStorage, changedBy);
}

void Settings::SetInt(const std::wstring& key, int32_t value, bool suppressStorage, PropertyChangedBy changedBy)
{
  SetValue(key, SettingVariant(value), suppressStorage, changedBy);
}

void Settings::SetByteArray(const std::wstring& key, const ByteArrayTuple& value, bool suppressStorage,
                            PropertyChangedBy changedBy)
{
  SetValue(key, SettingVariant(value), suppressStorage, changedBy);
}

void Settings::AddDomains(const PropertyHandler::DomainList& domains)
{
  m_Handler->AddDomains(domains);
}

void Settings::UpdateDomains(const PropertyHandler::DomainList& domains)
{
  m_Handler->UpdateDomains(domains);
}

void Settings::RemoveDomains(const boost::uuids::uuid& domainId)
{
  m_Handler->RemoveDomains(domainId);
}

} // namespace kxhelper
