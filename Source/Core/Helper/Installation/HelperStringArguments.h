#pragma once

#include <array>
#include <memory>
#include <string>

class KXKeyedArchive;

// Every name and path a privileged installation or maintenance step needs, as one value that
// can be copied and archived (the privileged helper's arguments carry it under
// "stringArguments"). Texts are UTF-8.
class HelperStringArguments
{
public:
  static constexpr size_t PropertyCount = 38;

  // A new instance made with init: every property from the branding names and the settings
  // domain definitions.
  static std::shared_ptr<HelperStringArguments> stringArguments();
  // The values of init.
  HelperStringArguments();

  // A new instance that first takes init's values, then copies of every property of this one.
  std::shared_ptr<HelperStringArguments> copyWithZone() const;

  // Encodes every property under its own name, in the order of propertyNames().
  void encodeWithCoder(KXKeyedArchive& coder) const;
  // Decodes every property without computing defaults first; a missing key (or a value
  // encoded as none) gives the empty text.
  static std::shared_ptr<HelperStringArguments> initWithCoder(const KXKeyedArchive& coder);

  // The property names (= archive keys) in archive order.
  static const std::array<const char*, PropertyCount>& propertyNames();
  // The value of the property of that name; empty for an unknown name.
  std::string valueForKey(const std::string& name) const;

  static std::string nonnullString(const std::string* value);

  // hostAppFullPath when isHost, else appFullPath.
  const std::string& appFullPath(bool isHost) const;
  // installerHostIdentifier when isHost, else installerIdentifier.
  const std::string& installerIdentifier(bool isHost) const;

  const std::string& appFullPath() const { return m_Values[0]; }
  void setAppFullPath(const std::string& value) { m_Values[0] = value; }
  const std::string& hostAppFullPath() const { return m_Values[1]; }
  void setHostAppFullPath(const std::string& value) { m_Values[1] = value; }
  const std::string& applicationSupportPath() const { return m_Values[2]; }
  void setApplicationSupportPath(const std::string& value) { m_Values[2] = value; }
  const std::string& settingsPath() const { return m_Values[3]; }
  void setSettingsPath(const std::string& value) { m_Values[3] = value; }
  const std::string& installerIdentifier() const { return m_Values[4]; }
  void setInstallerIdentifier(const std::string& value) { m_Values[4] = value; }
  const std::string& installerHostIdentifier() const { return m_Values[5]; }
  void setInstallerHostIdentifier(const std::string& value) { m_Values[5] = value; }
  const std::string& settingsPListName() const { return m_Values[6]; }
  void setSettingsPListName(const std::string& value) { m_Values[6] = value; }
  const std::string& settingsPListFileName() const { return m_Values[7]; }
  void setSettingsPListFileName(const std::string& value) { m_Values[7] = value; }
  const std::string& settingsPListMachineName() const { return m_Values[8]; }
  void setSettingsPListMachineName(const std::string& value) { m_Values[8] = value; }
  const std::string& settingsPListMachineFileName() const { return m_Values[9]; }
  void setSettingsPListMachineFileName(const std::string& value) { m_Values[9] = value; }
  const std::string& settingsPListFileDefaultName() const { return m_Values[10]; }
  void setSettingsPListFileDefaultName(const std::string& value) { m_Values[10] = value; }
  const std::string& settingsPListFileDefaultHostName() const { return m_Values[11]; }
  void setSettingsPListFileDefaultHostName(const std::string& value) { m_Values[11] = value; }
  const std::string& legacySettingsKX9PListFileName() const { return m_Values[12]; }
  void setLegacySettingsKX9PListFileName(const std::string& value) { m_Values[12] = value; }
  const std::string& legacySettingsKX9PListMachineFileName() const { return m_Values[13]; }
  void setLegacySettingsKX9PListMachineFileName(const std::string& value) { m_Values[13] = value; }
  const std::string& legacySettingsKX10PListFileName() const { return m_Values[14]; }
  void setLegacySettingsKX10PListFileName(const std::string& value) { m_Values[14] = value; }
  const std::string& legacySettingsKX10PListMachineFileName() const { return m_Values[15]; }
  void setLegacySettingsKX10PListMachineFileName(const std::string& value) { m_Values[15] = value; }
  const std::string& launchPListLabelGUI() const { return m_Values[16]; }
  void setLaunchPListLabelGUI(const std::string& value) { m_Values[16] = value; }
  const std::string& launchPListLabelDesktop() const { return m_Values[17]; }
  void setLaunchPListLabelDesktop(const std::string& value) { m_Values[17] = value; }
  const std::string& launchPListLabelService() const { return m_Values[18]; }
  void setLaunchPListLabelService(const std::string& value) { m_Values[18] = value; }
  const std::string& launchPListLabelHelper() const { return m_Values[19]; }
  void setLaunchPListLabelHelper(const std::string& value) { m_Values[19] = value; }
  const std::string& launchPListLabelScriptExecutionHelper() const { return m_Values[20]; }
  void setLaunchPListLabelScriptExecutionHelper(const std::string& value) { m_Values[20] = value; }
  const std::string& launchPListPathGUI() const { return m_Values[21]; }
  void setLaunchPListPathGUI(const std::string& value) { m_Values[21] = value; }
  const std::string& launchPListPathDesktop() const { return m_Values[22]; }
  void setLaunchPListPathDesktop(const std::string& value) { m_Values[22] = value; }
  const std::string& launchPListPathService() const { return m_Values[23]; }
  void setLaunchPListPathService(const std::string& value) { m_Values[23] = value; }
  const std::string& launchPListPathHelper() const { return m_Values[24]; }
  void setLaunchPListPathHelper(const std::string& value) { m_Values[24] = value; }
  const std::string& launchPListPathScriptExecutionHelper() const { return m_Values[25]; }
  void setLaunchPListPathScriptExecutionHelper(const std::string& value) { m_Values[25] = value; }
  const std::string& executableNameGUI() const { return m_Values[26]; }
  void setExecutableNameGUI(const std::string& value) { m_Values[26] = value; }
  const std::string& executableNameGUIHost() const { return m_Values[27]; }
  void setExecutableNameGUIHost(const std::string& value) { m_Values[27] = value; }
  const std::string& executableNameService() const { return m_Values[28]; }
  void setExecutableNameService(const std::string& value) { m_Values[28] = value; }
  const std::string& executablePathDesktop() const { return m_Values[29]; }
  void setExecutablePathDesktop(const std::string& value) { m_Values[29] = value; }
  const std::string& executablePathBlessedHelper() const { return m_Values[30]; }
  void setExecutablePathBlessedHelper(const std::string& value) { m_Values[30] = value; }
  const std::string& executablePathScriptExecutionHelper() const { return m_Values[31]; }
  void setExecutablePathScriptExecutionHelper(const std::string& value) { m_Values[31] = value; }
  const std::string& remotePrintingInstallPkgName() const { return m_Values[32]; }
  void setRemotePrintingInstallPkgName(const std::string& value) { m_Values[32] = value; }
  const std::string& remotePrintingPPDPath() const { return m_Values[33]; }
  void setRemotePrintingPPDPath(const std::string& value) { m_Values[33] = value; }
  const std::string& remotePrintingFilterPath() const { return m_Values[34]; }
  void setRemotePrintingFilterPath(const std::string& value) { m_Values[34] = value; }
  const std::string& remotePrintingPrinterIconPath() const { return m_Values[35]; }
  void setRemotePrintingPrinterIconPath(const std::string& value) { m_Values[35] = value; }
  const std::string& remotePrintingDatabasePath() const { return m_Values[36]; }
  void setRemotePrintingDatabasePath(const std::string& value) { m_Values[36] = value; }
  const std::string& scriptExecutionHelperRunScriptAsAdminRightName() const { return m_Values[37]; }
  void setScriptExecutionHelperRunScriptAsAdminRightName(const std::string& value) { m_Values[37] = value; }

private:
  struct NoDefaults
  {
  };
  explicit HelperStringArguments(NoDefaults);

  std::array<std::string, PropertyCount> m_Values;
};
