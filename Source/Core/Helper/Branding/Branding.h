#pragma once

#include <string>

namespace kxhelper
{

// The reverse-DNS prefix of the maker's domain, from which the domain identifier, the launchd
// labels, the helper job names and the settings domains are made.
inline constexpr wchar_t BrandingDomainPrefix[] = L"com.kestrix";

// Every name the program uses on the machine, derived from the brand (Brand.h). The table is
// built on the first call of any accessor, after the brand has been set up, and never changes.
class Branding
{
public:
  static const std::wstring& domainIdentifier();
  static const std::wstring& guiHostName();
  static const std::wstring& desktopName();
  static const std::wstring& serviceName();
  static const std::wstring& executablePathDesktop();
  static const std::wstring& executablePathHelper();
  static const std::wstring& appFullDefaultPath();
  static const std::wstring& hostAppFullDefaultPath();
  static const std::wstring& applicationSupportPath();
  static const std::wstring& processLockName();
  static const std::wstring& installerIdentifier();
  static const std::wstring& installerHostIdentifier();
  static const std::wstring& blessedHelperJobName();
  static const std::wstring& blessedHelperJobPath();
  static const std::wstring& scriptExecutionHelperJobName();
  static const std::wstring& scriptExecutionHelperJobPath();
  static const std::wstring& scriptExecutionHelperRunScriptAsAdminRightName();
  static const std::wstring& launchPListLabelGUI();
  static const std::wstring& launchPListLabelDesktop();
  static const std::wstring& launchPListLabelService();
  static const std::wstring& launchPListLabelHelper();
  static const std::wstring& launchPListLabelScriptExecutionHelper();
  static const std::wstring& launchPListPathGUI();
  static const std::wstring& launchPListPathDesktop();
  static const std::wstring& launchPListPathService();
  static const std::wstring& launchPListPathHelper();
  static const std::wstring& launchPListPathScriptExecutionHelper();
  static const std::wstring& xmMonitoringAppPath();
  static const std::wstring& xmMonitoringAppSupportPath();
  static const std::wstring& xmMonitoringDaemonName();
  static const std::wstring& launchPListPathXMMonitoring();
  static const std::wstring& xmAntiMalwareAppPath();
  static const std::wstring& xmAntiMalwareAppSupportPath();
  static const std::wstring& xmAntiMalwareDaemonName();
  static const std::wstring& launchPListPathXMAntiMalware();
  static const std::wstring& xmBitDefenderOnAccessDriverName();
  static const std::wstring& xmBitDefenderOnAccessDriverPath();
  static const std::wstring& logFilename();
  static const std::wstring& logXMMonitoringFilename();
  static const std::wstring& logXMAntiMalwareFilename();
  static const std::wstring& logIncomingConnectionsFilename();
  static const std::wstring& logOutgoingConnectionsFilename();
  static const std::wstring& logFileTransferFilename();
  static const std::wstring& logClipboardFilename();
  static const std::wstring& logCloudStorageFilename();
  static const std::wstring& logFileBoxFilename();
  static const std::wstring& logSendFileFilename();
  static const std::wstring& logAslFacility();
  static const std::wstring& logXMMonitoringAslFacility();
  static const std::wstring& logXMAntiMalwareAslFacility();
  static const std::wstring& logIncomingConnectionsAslFacility();
  static const std::wstring& logOutgoingConnectionsAslFacility();
  static const std::wstring& logFileTransferAslFacility();
  static const std::wstring& logClipboardAslFacility();
  static const std::wstring& logCloudStorageAslFacility();
  static const std::wstring& logFileBoxAslFacility();
  static const std::wstring& logSendFileAslFacility();
  static const std::wstring& remotePrintingDatabasePath();
};

} // namespace kxhelper
