#pragma once

#include <string>

// The branding names for the platform layer: the same values as kxhelper::Branding, as UTF-8.
class KXBranding
{
public:
  static std::string domainIdentifier();
  static std::string guiHostName();
  static std::string desktopName();
  static std::string serviceName();
  static std::string executablePathDesktop();
  static std::string executablePathHelper();
  static std::string appFullDefaultPath();
  static std::string hostAppFullDefaultPath();
  static std::string applicationSupportPath();
  static std::string processLockName();
  static std::string installerIdentifier();
  static std::string installerHostIdentifier();
  static std::string blessedHelperJobName();
  static std::string blessedHelperJobPath();
  static std::string scriptExecutionHelperJobName();
  static std::string scriptExecutionHelperJobPath();
  static std::string scriptExecutionHelperRunScriptAsAdminRightName();
  static std::string launchPListLabelGUI();
  static std::string launchPListLabelDesktop();
  static std::string launchPListLabelService();
  static std::string launchPListLabelHelper();
  static std::string launchPListLabelScriptExecutionHelper();
  static std::string launchPListPathGUI();
  static std::string launchPListPathDesktop();
  static std::string launchPListPathService();
  static std::string launchPListPathHelper();
  static std::string launchPListPathScriptExecutionHelper();
  static std::string xmMonitoringAppPath();
  static std::string xmMonitoringAppSupportPath();
  static std::string xmMonitoringDaemonName();
  static std::string launchPListPathXMMonitoring();
  static std::string xmAntiMalwareAppPath();
  static std::string xmAntiMalwareAppSupportPath();
  static std::string xmAntiMalwareDaemonName();
  static std::string launchPListPathXMAntiMalware();
  static std::string xmBitDefenderOnAccessDriverName();
  static std::string xmBitDefenderOnAccessDriverPath();
  static std::string logFilename();
  static std::string logXMMonitoringFilename();
  static std::string logXMAntiMalwareFilename();
  static std::string logIncomingConnectionsFilename();
  static std::string logOutgoingConnectionsFilename();
  static std::string logFileTransferFilename();
  static std::string logClipboardFilename();
  static std::string logCloudStorageFilename();
  static std::string logFileBoxFilename();
  static std::string logSendFileFilename();
  static std::string logAslFacility();
  static std::string logXMMonitoringAslFacility();
  static std::string logXMAntiMalwareAslFacility();
  static std::string logIncomingConnectionsAslFacility();
  static std::string logOutgoingConnectionsAslFacility();
  static std::string logFileTransferAslFacility();
  static std::string logClipboardAslFacility();
  static std::string logCloudStorageAslFacility();
  static std::string logFileBoxAslFacility();
  static std::string logSendFileAslFacility();
  static std::string remotePrintingDatabasePath();
  static std::string guiName();
  static bool isBranded();
};
