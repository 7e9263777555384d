#include "Core/Helper/Installation/HelperStringArguments.h"

#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Settings/ISettingsDomainDefinitions.h"
#include "Platform/KXCoding/KXKeyedArchive.h"

#include <optional>

std::shared_ptr<HelperStringArguments> HelperStringArguments::stringArguments()
{
  return std::make_shared<HelperStringArguments>();
}

HelperStringArguments::HelperStringArguments(NoDefaults)
{
}

HelperStringArguments::HelperStringArguments()
{
  setAppFullPath(KXBranding::appFullDefaultPath());
  setHostAppFullPath(KXBranding::hostAppFullDefaultPath());
  setApplicationSupportPath(KXBranding::applicationSupportPath());
  setInstallerIdentifier(KXBranding::installerIdentifier());
  setInstallerHostIdentifier(KXBranding::installerHostIdentifier());

  if (const std::shared_ptr<const ISettingsDomainDefinitions> settings = ISettingsDomainDefinitions::Registered())
  {
    setSettingsPath(settings->settingsPath());
    setSettingsPListName(settings->settingsPListName());
    setSettingsPListFileName(settings->settingsPListFileName());
    setSettingsPListMachineName(settings->settingsPListMachineName());
    setSettingsPListMachineFileName(settings->settingsPListMachineFileName());
    setSettingsPListFileDefaultName(settings->settingsPListFileDefaultName());
    setSettingsPListFileDefaultHostName(settings->settingsPListFileDefaultHostName());
    setLegacySettingsKX9PListFileName(settings->settingsPListLegacyKX9FileName());
    setLegacySettingsKX9PListMachineFileName(settings->settingsPListLegacyKX9MachineFileName());
    setLegacySettingsKX10PListFileName(settings->settingsPListLegacyKX10FileName());
    setLegacySettingsKX10PListMachineFileName(settings->settingsPListLegacyKX10MachineFileName());
  }

  setLaunchPListLabelGUI(KXBranding::launchPListLabelGUI());
  setLaunchPListLabelDesktop(KXBranding::launchPListLabelDesktop());
  setLaunchPListLabelService(KXBranding::launchPListLabelService());
  setLaunchPListLabelHelper(KXBranding::launchPListLabelHelper());
  setLaunchPListLabelScriptExecutionHelper(KXBranding::launchPListLabelScriptExecutionHelper());
  setLaunchPListPathGUI(KXBranding::launchPListPathGUI());
  setLaunchPListPathDesktop(KXBranding::launchPListPathDesktop());
  setLaunchPListPathService(KXBranding::launchPListPathService());
  setLaunchPListPathHelper(KXBranding::launchPListPathHelper());
  setLaunchPListPathScriptExecutionHelper(KXBranding::launchPListPathScriptExecutionHelper());
  setExecutableNameGUI(KXBranding::guiName());
  setExecutableNameGUIHost(KXBranding::guiHostName());
  setExecutableNameService(KXBranding::serviceName());
  setExecutablePathDesktop(KXBranding::executablePathDesktop());
  setExecutablePathBlessedHelper(KXBranding::blessedHelperJobPath());
  setExecutablePathScriptExecutionHelper(KXBranding::scriptExecutionHelperJobPath());
  setRemotePrintingInstallPkgName("RemotePrintingPackage.pkg");
  setRemotePrintingPPDPath("/etc/cups/ppd/KXPDF.ppd");
  setRemotePrintingFilterPath("/usr/libexec/cups/filter/pdftokestrix");
  setRemotePrintingPrinterIconPath("/Library/Printers/Icons/Kestrix.icns");
  setRemotePrintingDatabasePath(KXBranding::remotePrintingDatabasePath());
  setScriptExecutionHelperRunScriptAsAdminRightName(KXBranding::scriptExecutionHelperRunScriptAsAdminRightName());
}

const std::array<const char*, HelperStringArguments::PropertyCount>& HelperStringArguments::propertyNames()
{
  static const std::array<const char*, PropertyCount> names = {"appFullPath",
                                                               "hostAppFullPath",
                                                               "applicationSupportPath",
                                                               "settingsPath",
                                                               "installerIdentifier",
                                                               "installerHostIdentifier",
                                                               "settingsPListName",
                                                               "settingsPListFileName",
                                                               "settingsPListMachineName",
                                                               "settingsPListMachineFileName",
                                                               "settingsPListFileDefaultName",
                                                               "settingsPListFileDefaultHostName",
                                                               "legacySettingsKX9PListFileName",
                                                               "legacySettingsKX9PListMachineFileName",
                                                               "legacySettingsKX10PListFileName",
                                                               "legacySettingsKX10PListMachineFileName",
                                                               "launchPListLabelGUI",
                                                               "launchPListLabelDesktop",
                                                               "launchPListLabelService",
                                                               "launchPListLabelHelper",
                                                               "launchPListLabelScriptExecutionHelper",
                                                               "launchPListPathGUI",
                                                               "launchPListPathDesktop",
                                                               "launchPListPathService",
                                                               "launchPListPathHelper",
                                                               "launchPListPathScriptExecutionHelper",
                                                               "executableNameGUI",
                                                               "executableNameGUIHost",
                                                               "executableNameService",
                                                               "executablePathDesktop",
                                                               "executablePathBlessedHelper",
                                                               "executablePathScriptExecutionHelper",
                                                               "remotePrintingInstallPkgName",
                                                               "remotePrintingPPDPath",
                                                               "remotePrintingFilterPath",
                                                               "remotePrintingPrinterIconPath",
                                                               "remotePrintingDatabasePath",
                                                               "scriptExecutionHelperRunScriptAsAdminRightName"};
  return names;
}

std::string HelperStringArguments::valueForKey(const std::string& name) const
{
  const auto& names = propertyNames();
  for (size_t i = 0; i < PropertyCount; ++i)
  {
    if (name == names[i])
      return m_Values[i];
  }
  return {};
}

std::shared_ptr<HelperStringArguments> HelperStringArguments::copyWithZone() const
{
  std::shared_ptr<HelperStringArguments> copy = std::make_shared<HelperStringArguments>();
  copy->m_Values = m_Values;
  return copy;
}

void HelperStringArguments::encodeWithCoder(KXKeyedArchive& coder) const
{
  const auto& names = propertyNames();
  for (size_t i = 0; i < PropertyCount; ++i)
    coder.encodeObject(m_Values[i], names[i]);
}

std::shared_ptr<HelperStringArguments> HelperStringArguments::initWithCoder(const KXKeyedArchive& coder)
{
  std::shared_ptr<HelperStringArguments> decoded(new HelperStringArguments(NoDefaults{}));
  const auto& names = propertyNames();
  for (size_t i = 0; i < PropertyCount; ++i)
  {
    const std::optional<std::string> value = coder.decodeObjectForKey(names[i]);
    decoded->m_Values[i] = nonnullString(value ? &*value : nullptr);
  }
  return decoded;
}

std::string HelperStringArguments::nonnullString(const std::string* value)
{
  return value != nullptr ? *value : std::string();
}

const std::string& HelperStringArguments::appFullPath(bool isHost) const
{
  return isHost ? hostAppFullPath() : appFullPath();
}

const std::string& HelperStringArguments::installerIdentifier(bool isHost) const
{
  return isHost ? installerHostIdentifier() : installerIdentifier();
}
