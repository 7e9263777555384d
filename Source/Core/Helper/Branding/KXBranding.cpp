#include "Core/Helper/Branding/KXBranding.h"

#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Branding/Branding.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

std::string KXBranding::domainIdentifier()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::domainIdentifier());
}
std::string KXBranding::guiHostName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::guiHostName());
}
std::string KXBranding::desktopName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::desktopName());
}
std::string KXBranding::serviceName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::serviceName());
}
std::string KXBranding::executablePathDesktop()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::executablePathDesktop());
}
std::string KXBranding::executablePathHelper()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::executablePathHelper());
}
std::string KXBranding::appFullDefaultPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::appFullDefaultPath());
}
std::string KXBranding::hostAppFullDefaultPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::hostAppFullDefaultPath());
}
std::string KXBranding::applicationSupportPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::applicationSupportPath());
}
std::string KXBranding::processLockName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::processLockName());
}
std::string KXBranding::installerIdentifier()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::installerIdentifier());
}
std::string KXBranding::installerHostIdentifier()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::installerHostIdentifier());
}
std::string KXBranding::blessedHelperJobName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::blessedHelperJobName());
}
std::string KXBranding::blessedHelperJobPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::blessedHelperJobPath());
}
std::string KXBranding::scriptExecutionHelperJobName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::scriptExecutionHelperJobName());
}
std::string KXBranding::scriptExecutionHelperJobPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::scriptExecutionHelperJobPath());
}
std::string KXBranding::scriptExecutionHelperRunScriptAsAdminRightName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::scriptExecutionHelperRunScriptAsAdminRightName());
}
std::string KXBranding::launchPListLabelGUI()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListLabelGUI());
}
std::string KXBranding::launchPListLabelDesktop()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListLabelDesktop());
}
std::string KXBranding::launchPListLabelService()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListLabelService());
}
std::string KXBranding::launchPListLabelHelper()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListLabelHelper());
}
std::string KXBranding::launchPListLabelScriptExecutionHelper()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListLabelScriptExecutionHelper());
}
std::string KXBranding::launchPListPathGUI()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathGUI());
}
std::string KXBranding::launchPListPathDesktop()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathDesktop());
}
std::string KXBranding::launchPListPathService()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathService());
}
std::string KXBranding::launchPListPathHelper()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathHelper());
}
std::string KXBranding::launchPListPathScriptExecutionHelper()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathScriptExecutionHelper());
}
std::string KXBranding::xmMonitoringAppPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmMonitoringAppPath());
}
std::string KXBranding::xmMonitoringAppSupportPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmMonitoringAppSupportPath());
}
std::string KXBranding::xmMonitoringDaemonName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmMonitoringDaemonName());
}
std::string KXBranding::launchPListPathXMMonitoring()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathXMMonitoring());
}
std::string KXBranding::xmAntiMalwareAppPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmAntiMalwareAppPath());
}
std::string KXBranding::xmAntiMalwareAppSupportPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmAntiMalwareAppSupportPath());
}
std::string KXBranding::xmAntiMalwareDaemonName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmAntiMalwareDaemonName());
}
std::string KXBranding::launchPListPathXMAntiMalware()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::launchPListPathXMAntiMalware());
}
std::string KXBranding::xmBitDefenderOnAccessDriverName()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmBitDefenderOnAccessDriverName());
}
std::string KXBranding::xmBitDefenderOnAccessDriverPath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::xmBitDefenderOnAccessDriverPath());
}
std::string KXBranding::logFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logFilename());
}
std::string KXBranding::logXMMonitoringFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logXMMonitoringFilename());
}
std::string KXBranding::logXMAntiMalwareFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logXMAntiMalwareFilename());
}
std::string KXBranding::logIncomingConnectionsFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logIncomingConnectionsFilename());
}
std::string KXBranding::logOutgoingConnectionsFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logOutgoingConnectionsFilename());
}
std::string KXBranding::logFileTransferFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logFileTransferFilename());
}
std::string KXBranding::logClipboardFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logClipboardFilename());
}
std::string KXBranding::logCloudStorageFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logCloudStorageFilename());
}
std::string KXBranding::logFileBoxFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logFileBoxFilename());
}
std::string KXBranding::logSendFileFilename()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logSendFileFilename());
}
std::string KXBranding::logAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logAslFacility());
}
std::string KXBranding::logXMMonitoringAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logXMMonitoringAslFacility());
}
std::string KXBranding::logXMAntiMalwareAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logXMAntiMalwareAslFacility());
}
std::string KXBranding::logIncomingConnectionsAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logIncomingConnectionsAslFacility());
}
std::string KXBranding::logOutgoingConnectionsAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logOutgoingConnectionsAslFacility());
}
std::string KXBranding::logFileTransferAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logFileTransferAslFacility());
}
std::string KXBranding::logClipboardAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logClipboardAslFacility());
}
std::string KXBranding::logCloudStorageAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logCloudStorageAslFacility());
}
std::string KXBranding::logFileBoxAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logFileBoxAslFacility());
}
std::string KXBranding::logSendFileAslFacility()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::logSendFileAslFacility());
}
std::string KXBranding::remotePrintingDatabasePath()
{
  return kxstd::WStringToUtf8(kxhelper::Branding::remotePrintingDatabasePath());
}

std::string KXBranding::guiName()
{
  return kxstd::WStringToUtf8(kxhelper::GetBrandGuiName());
}

bool KXBranding::isBranded()
{
  return kxhelper::IsBranded();
}
