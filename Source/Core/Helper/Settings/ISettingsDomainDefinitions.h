#pragma once

#include <memory>
#include <string>

// The names of the settings domains and their files, which the settings storage defines. The
// helper arguments take them from here: the storage registers its definitions at start-up, and
// until it has, the settings names of new helper arguments are empty.
class ISettingsDomainDefinitions
{
public:
  virtual ~ISettingsDomainDefinitions();

  virtual std::string settingsPath() const = 0;
  virtual std::string settingsPListName() const = 0;
  virtual std::string settingsPListFileName() const = 0;
  virtual std::string settingsPListMachineName() const = 0;
  virtual std::string settingsPListMachineFileName() const = 0;
  virtual std::string settingsPListFileDefaultName() const = 0;
  virtual std::string settingsPListFileDefaultHostName() const = 0;
  virtual std::string settingsPListLegacyKX9FileName() const = 0;
  virtual std::string settingsPListLegacyKX9MachineFileName() const = 0;
  virtual std::string settingsPListLegacyKX10FileName() const = 0;
  virtual std::string settingsPListLegacyKX10MachineFileName() const = 0;

  // The process's definitions; empty until registered.
  static void Register(std::shared_ptr<const ISettingsDomainDefinitions> definitions);
  static std::shared_ptr<const ISettingsDomainDefinitions> Registered();
};
