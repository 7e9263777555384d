#include "Core/Helper/Settings/SettingsDomainDefinitions.h"

#include "Core/Helper/Branding/Branding.h"
#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Settings/ISettingsDomainDefinitions.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <memory>
#include <mutex>

namespace SettingsDomainDefinitionsDetail
{

struct Table
{
  std::string settingsPath;
  std::string settingsPListName;
  std::string settingsPListFileName;
  std::string settingsPListMachineName;
  std::string settingsPListMachineFileName;
  std::string settingsPListFileDefaultName;
  std::string settingsPListFileDefaultHostName;
  std::string legacyKX9Name;
  std::string legacyKX9FileName;
  std::string legacyKX9MachineName;
  std::string legacyKX9MachineFileName;
  std::string legacyKX10Name;
  std::string legacyKX10FileName;
  std::string legacyKX10MachineName;
  std::string legacyKX10MachineFileName;
  std::string kestrixNoteName;
  std::string xmMonitoringName;
  std::string xmEndpointProtectionName;
};

Table& GetTable()
{
  static Table table;
  return table;
}

// The definitions as the helper arguments ask for them.
class RegisteredDefinitions : public ISettingsDomainDefinitions
{
public:
  std::string settingsPath() const override { return GetTable().settingsPath; }
  std::string settingsPListName() const override { return GetTable().settingsPListName; }
  std::string settingsPListFileName() const override { return GetTable().settingsPListFileName; }
  std::string settingsPListMachineName() const override { return GetTable().settingsPListMachineName; }
  std::string settingsPListMachineFileName() const override { return GetTable().settingsPListMachineFileName; }
  std::string settingsPListFileDefaultName() const override { return GetTable().settingsPListFileDefaultName; }
  std::string settingsPListFileDefaultHostName() const override { return GetTable().settingsPListFileDefaultHostName; }
  std::string settingsPListLegacyKX9FileName() const override { return GetTable().legacyKX9FileName; }
  std::string settingsPListLegacyKX9MachineFileName() const override { return GetTable().legacyKX9MachineFileName; }
  std::string settingsPListLegacyKX10FileName() const override { return GetTable().legacyKX10FileName; }
  std::string settingsPListLegacyKX10MachineFileName() const override { return GetTable().legacyKX10MachineFileName; }
};

} // namespace SettingsDomainDefinitionsDetail

void SettingsDomainDefinitions::setupDefinitions()
{
  static std::once_flag once;
  std::call_once(once, [] {
    SettingsDomainDefinitionsDetail::Table& t = SettingsDomainDefinitionsDetail::GetTable();
    const std::string D = KXBranding::domainIdentifier();
    const std::string P = kxstd::WStringToUtf8(kxhelper::BrandingDomainPrefix);
    t.settingsPath = "/Library/Preferences/";
    t.settingsPListName = D + ".preferences";
    t.settingsPListFileName = t.settingsPListName + ".plist";
    t.settingsPListMachineName = t.settingsPListName + ".Machine";
    t.settingsPListMachineFileName = t.settingsPListMachineName + ".plist";
    if (KXBranding::isBranded())
    {
      t.settingsPListFileDefaultName = D + ".plist";
      t.settingsPListFileDefaultHostName = D + "Host" + ".plist";
    }
    else
    {
      t.settingsPListFileDefaultName = P + ".Kestrix.plist";
      t.settingsPListFileDefaultHostName = P + ".KestrixHost.plist";
    }
    t.legacyKX9Name = P + ".kestrix9";
    t.legacyKX9FileName = P + ".kestrix9.plist";
    t.legacyKX9MachineName = P + ".kestrix9.Machine";
    t.legacyKX9MachineFileName = P + ".kestrix9.Machine.plist";
    t.legacyKX10Name = P + ".kestrix10";
    t.legacyKX10FileName = P + ".kestrix10.plist";
    t.legacyKX10MachineName = P + ".kestrix10.Machine";
    t.legacyKX10MachineFileName = P + ".kestrix10.Machine.plist";
    t.kestrixNoteName = P + ".Kestrix-Note";
    t.xmMonitoringName = P + ".xm.monitoring.preferences";
    t.xmEndpointProtectionName = P + ".xm.endpointprotection.preferences";
    ISettingsDomainDefinitions::Register(std::make_shared<SettingsDomainDefinitionsDetail::RegisteredDefinitions>());
  });
}

#define ZELIO_SETTINGS_DEFINITION(method, field)                                                                       \
  std::string SettingsDomainDefinitions::method()                                                                      \
  {                                                                                                                    \
    setupDefinitions();                                                                                                \
    return SettingsDomainDefinitionsDetail::GetTable().field;                                                          \
  }

ZELIO_SETTINGS_DEFINITION(settingsPath, settingsPath)
ZELIO_SETTINGS_DEFINITION(settingsPListName, settingsPListName)
ZELIO_SETTINGS_DEFINITION(settingsPListFileName, settingsPListFileName)
ZELIO_SETTINGS_DEFINITION(settingsPListMachineName, settingsPListMachineName)
ZELIO_SETTINGS_DEFINITION(settingsPListMachineFileName, settingsPListMachineFileName)
ZELIO_SETTINGS_DEFINITION(settingsPListFileDefaultName, settingsPListFileDefaultName)
ZELIO_SETTINGS_DEFINITION(settingsPListFileDefaultHostName, settingsPListFileDefaultHostName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX9Name, legacyKX9Name)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX9FileName, legacyKX9FileName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX9MachineName, legacyKX9MachineName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX9MachineFileName, legacyKX9MachineFileName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX10Name, legacyKX10Name)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX10FileName, legacyKX10FileName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX10MachineName, legacyKX10MachineName)
ZELIO_SETTINGS_DEFINITION(settingsPListLegacyKX10MachineFileName, legacyKX10MachineFileName)
ZELIO_SETTINGS_DEFINITION(settingsPListKestrixNoteName, kestrixNoteName)
ZELIO_SETTINGS_DEFINITION(settingsPListXMMonitoringName, xmMonitoringName)
ZELIO_SETTINGS_DEFINITION(settingsPListXMEndpointProtectionName, xmEndpointProtectionName)

#undef ZELIO_SETTINGS_DEFINITION

std::vector<std::string> SettingsDomainDefinitions::settingsUserDomains()
{
  // Our bundle carries no identifier, so the list starts with the settings domain.
  return {settingsPListName(), settingsPListMachineName(), settingsPListFileDefaultHostName(),
          settingsPListKestrixNoteName()};
}
