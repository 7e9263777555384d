#pragma once

// The settings object as the rest of the system sees it. The machine, user and client settings
// objects keep this order of operations and add theirs after the last one.

#include "Core/Helper/Observable/SignalConnectionFwd.h"
#include "Core/Helper/Settings/ConvertedSetting.h"
#include "Core/Helper/Settings/PropertyChangedBy.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/PropertyHandler.h"
#include "Core/Helper/Settings/SettingVariant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxhelper
{

class BCommand;
class SettingsIPCContainer;

class ISettings
{
public:
  virtual ~ISettings();

  virtual boost::signals2::connection SubscribeSetInterceptor(const std::wstring& key,
                                                              const PropertyHandler::InterceptorSlot& slot) = 0;
  virtual boost::signals2::connection SubscribeValueChanged(const std::wstring& key,
                                                            const PropertyHandler::ValueSlot& slot, bool callNow) = 0;
  virtual boost::signals2::connection SubscribeIntChanged(const std::wstring& key, const PropertyHandler::IntSlot& slot,
                                                          bool callNow) = 0;
  virtual boost::signals2::connection SubscribeBoolChanged(const std::wstring& key,
                                                           const PropertyHandler::BoolSlot& slot, bool callNow) = 0;
  // A setting sent as a command: parameter 1 the key, parameter 2 the value (descriptor in 5).
  virtual void SetFromBCommand(const BCommand& command) = 0;
  // Applies "Logging" and "Log_Level" to the main logger whenever they change.
  virtual void RegisterInternalObservers() = 0;
  virtual boost::signals2::connection SubscribeStringChanged(const std::wstring& key,
                                                             const PropertyHandler::StringSlot& slot, bool callNow) = 0;
  virtual boost::signals2::connection
  SubscribeEnforcedChanged(const std::wstring& key, const PropertyHandler::EnforcedSlot& slot, bool callNow) = 0;
  virtual SettingVariant GetDefaultValue(const std::wstring& key) = 0;
  virtual PropertyFlags GetPropertyFlags(const std::wstring& key) = 0;
  virtual SettingVariant GetValue(const std::wstring& key) = 0;
  virtual std::wstring GetString(const std::wstring& key) = 0;
  virtual int32_t GetInt(const std::wstring& key) = 0;
  // The same read with a UTF-8 key.
  virtual int32_t GetInt(const std::string& key) = 0;
  virtual int64_t GetInt64(const std::wstring& key) = 0;
  virtual int64_t GetInt64(const std::string& key) = 0;
  virtual double GetDouble(const std::wstring& key) = 0;
  virtual bool GetBool(const std::wstring& key) = 0;
  virtual ByteArrayTuple GetByteArrayPtrTuple(const std::wstring& key) = 0;
  // The vector reads give an empty vector, without a log, for a value of another kind.
  virtual std::vector<int32_t> GetIntVector(const std::wstring& key) = 0;
  virtual std::vector<int64_t> GetInt64Vector(const std::wstring& key) = 0;
  virtual std::vector<std::wstring> GetStringVector(const std::wstring& key) = 0;
  virtual std::vector<bool> GetBoolVector(const std::wstring& key) = 0;
  virtual std::vector<ByteArrayTuple> GetByteArrayVector(const std::wstring& key) = 0;
  virtual bool HasProperty(const std::wstring& key) = 0;
  virtual bool IsEnforced(const std::wstring& key) = 0;
  virtual void ForEachProperty(const PropertyHandler::PropertyVisitor& visitor, bool sharedLock) = 0;
  virtual std::wstring GetSettingsTypeName() = 0;
  virtual int32_t GetClientID() = 0;
  virtual std::wstring GetVersion() = 0;
  virtual std::string GetNonDefaultDomainName() = 0;
  virtual bool HasEnforcedDomains() = 0;
  virtual void SetValue(const std::wstring& key, const SettingVariant& value, bool suppressStorage,
                        PropertyChangedBy changedBy) = 0;
  // Settings from the other process: every value that differs from the current one is set.
  virtual void ReceivedSetPropertyContainer(const SettingsIPCContainer& container) = 0;
  virtual std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag) = 0;
  virtual std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag,
                                                int extra) = 0;
};

} // namespace kxhelper
