#pragma once

// The settings object that the rest of the system talks to. It owns one property handler,
// declares the base keys every settings object has, forwards reads, writes and subscriptions to
// the handler, takes settings sent as commands or from the other process, converts settings
// that arrive under outside names, and caches the client id and the version text.
//
// Settings from outside the process (SetFromBCommand, ReceivedSetPropertyContainer) are applied
// only to the keys opened to their source (IsWritableFrom); every other key is refused.

#include "Core/Helper/Observable/SignalConnectionFwd.h"
#include "Core/Helper/Settings/ISettings.h"
#include "Core/Helper/Settings/ISettingsConverter.h"

#include <atomic>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kxhelper
{

class Property;
class StorageInterface;

// Where a write from outside the process's own logic comes from.
enum class SettingsWriteSource
{
  // A settings command (SetFromBCommand).
  Command,
  // A settings container from the other process (ReceivedSetPropertyContainer).
  InterProcessContainer,
};

class Settings : public ISettings, public ISettingsConverter
{
public:
  using ConverterList = std::vector<std::shared_ptr<ISettingsConverter>>;

  // settingsKind: 1 machine settings, 2 user settings. The default converter comes first, then
  // the given ones.
  Settings(const std::wstring& name, PropertyFlags settingsKind, const ConverterList& converters = {},
           int32_t option = 0);
  ~Settings() override;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  boost::signals2::connection SubscribeSetInterceptor(const std::wstring& key,
                                                      const PropertyHandler::InterceptorSlot& slot) override;
  boost::signals2::connection SubscribeValueChanged(const std::wstring& key, const PropertyHandler::ValueSlot& slot,
                                                    bool callNow) override;
  boost::signals2::connection SubscribeIntChanged(const std::wstring& key, const PropertyHandler::IntSlot& slot,
                                                  bool callNow) override;
  boost::signals2::connection SubscribeBoolChanged(const std::wstring& key, const PropertyHandler::BoolSlot& slot,
                                                   bool callNow) override;
  void SetFromBCommand(const BCommand& command) override;
  void RegisterInternalObservers() override;
  boost::signals2::connection SubscribeStringChanged(const std::wstring& key, const PropertyHandler::StringSlot& slot,
                                                     bool callNow) override;
  boost::signals2::connection
  SubscribeEnforcedChanged(const std::wstring& key, const PropertyHandler::EnforcedSlot& slot, bool callNow) override;
  SettingVariant GetDefaultValue(const std::wstring& key) override;
  PropertyFlags GetPropertyFlags(const std::wstring& key) override;
  SettingVariant GetValue(const std::wstring& key) override;
  std::wstring GetString(const std::wstring& key) override;
  int32_t GetInt(const std::wstring& key) override;
  int32_t GetInt(const std::string& key) override;
  int64_t GetInt64(const std::wstring& key) override;
  int64_t GetInt64(const std::string& key) override;
  double GetDouble(const std::wstring& key) override;
  bool GetBool(const std::wstring& key) override;
  ByteArrayTuple GetByteArrayPtrTuple(const std::wstring& key) override;
  std::vector<int32_t> GetIntVector(const std::wstring& key) override;
  std::vector<int64_t> GetInt64Vector(const std::wstring& key) override;
  std::vector<std::wstring> GetStringVector(const std::wstring& key) override;
  std::vector<bool> GetBoolVector(const std::wstring& key) override;
  std::vector<ByteArrayTuple> GetByteArrayVector(const std::wstring& key) override;
  bool HasProperty(const std::wstring& key) override;
  bool IsEnforced(const std::wstring& key) override;
  void ForEachProperty(const PropertyHandler::PropertyVisitor& visitor, bool sharedLock) override;
  std::wstring GetSettingsTypeName() override;
  int32_t GetClientID() override;
  std::wstring GetVersion() override;
  std::string GetNonDefaultDomainName() override;
  bool HasEnforcedDomains() override;
  void SetValue(const std::wstring& key, const SettingVariant& value, bool suppressStorage,
                PropertyChangedBy changedBy) override;
  void ReceivedSetPropertyContainer(const SettingsIPCContainer& container) override;
  std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag) override;
  std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag,
                                        int extra) override;

  void AddProperty(const std::wstring& key, const SettingVariant& defaultValue, PropertyFlags flags);
  void SetPropertyValueInStorage(const std::wstring& key, const SettingVariant& value,
                                 const std::shared_ptr<StorageInterface>& storage, PropertyFlags flags,
                                 bool suppressStorage, PropertyChangedBy changedBy);
  std::shared_ptr<Property> GetProperty(const std::wstring& key);
  void SetStorage(const std::shared_ptr<StorageInterface>& storage);
  bool LoadFromStorage(const std::shared_ptr<StorageInterface>& storage, PropertyFlags exclusionMask);
  bool IsLoaded() const;
  // Gives the installation a random non-zero "ClientIC" unless it has one.
  void EnsureClientIC();

  void SetWString(const std::wstring& key, const std::wstring& value, bool suppressStorage = false,
                  PropertyChangedBy changedBy = ChangedByUser);
  void SetBool(const std::wstring& key, bool value, bool suppressStorage = false,
               PropertyChangedBy changedBy = ChangedByUser);
  void SetInt(const std::wstring& key, int32_t value, bool suppressStorage = false,
              PropertyChangedBy changedBy = ChangedByUser);
  void SetByteArray(const std::wstring& key, const ByteArrayTuple& value, bool suppressStorage = false,
                    PropertyChangedBy changedBy = ChangedByUser);

  // The desktop program's default and enforced domains.
  void AddDomains(const PropertyHandler::DomainList& domains);
  void UpdateDomains(const PropertyHandler::DomainList& domains);
  void RemoveDomains(const boost::uuids::uuid& domainId);

  const std::wstring& GetName() const { return m_Name; }
  const std::shared_ptr<PropertyHandler>& GetPropertyHandler() const { return m_Handler; }
  // Whether a write from the source may touch the key.
  bool IsWritableFrom(SettingsWriteSource source, const std::wstring& key) const;

protected:
  // Opens a key to writes from the source. Derived settings objects call it in their
  // constructors for the keys of their own that another process or a command may set.
  void AllowWriteFrom(SettingsWriteSource source, const std::wstring& key);

private:
  void RefreshClientIDCache();
  void RefreshVersionCache();
  // A write from outside: refused for a key not open to the source, and caught when the value
  // does not fit the key, so that the sender cannot make the receiver throw.
  void SetFromOutside(SettingsWriteSource source, const std::wstring& key, const SettingVariant& value);

  std::shared_ptr<PropertyHandler> m_Handler;
  std::wstring m_Name;
  mutable std::mutex m_ClientIDMutex;
  int32_t m_ClientID = 0;
  mutable std::mutex m_VersionMutex;
  std::wstring m_Version;
  std::atomic<bool> m_Loaded{false};
  ConverterList m_Converters;
  std::set<std::wstring> m_CommandWritableKeys;
  std::set<std::wstring> m_ContainerWritableKeys;
  std::vector<boost::signals2::scoped_connection> m_Connections;
};

} // namespace kxhelper
