#pragma once

#include <string>
#include <vector>

// The names of the settings preference domains and their files, made once from the branding
// domain identifier and the maker's reverse-DNS prefix. Every getter sets the table up first;
// setting it up also registers it with ISettingsDomainDefinitions for the helper arguments.
class SettingsDomainDefinitions
{
public:
  static void setupDefinitions();

  static std::string settingsPath();
  static std::string settingsPListName();
  static std::string settingsPListFileName();
  static std::string settingsPListMachineName();
  static std::string settingsPListMachineFileName();
  static std::string settingsPListFileDefaultName();
  static std::string settingsPListFileDefaultHostName();
  static std::string settingsPListLegacyKX9Name();
  static std::string settingsPListLegacyKX9FileName();
  static std::string settingsPListLegacyKX9MachineName();
  static std::string settingsPListLegacyKX9MachineFileName();
  static std::string settingsPListLegacyKX10Name();
  static std::string settingsPListLegacyKX10FileName();
  static std::string settingsPListLegacyKX10MachineName();
  static std::string settingsPListLegacyKX10MachineFileName();
  static std::string settingsPListKestrixNoteName();
  static std::string settingsPListXMMonitoringName();
  static std::string settingsPListXMEndpointProtectionName();
  // The domains of the user: the bundle identifier (none here: our bundle has no identifier),
  // the settings domain, the machine domain, the default host file name and the note domain.
  static std::vector<std::string> settingsUserDomains();
};
