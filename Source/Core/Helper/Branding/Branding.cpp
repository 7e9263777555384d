#include "Core/Helper/Branding/Branding.h"

#include "Core/Helper/Branding/Brand.h"

#include <atomic>
#include <cwctype>
#include <mutex>

namespace kxhelper
{

namespace BrandingDetail
{

struct Table
{
  std::wstring domainIdentifier;
  std::wstring guiHostName;
  std::wstring desktopName;
  std::wstring serviceName;
  std::wstring executablePathDesktop;
  std::wstring executablePathHelper;
  std::wstring appFullDefaultPath;
  std::wstring hostAppFullDefaultPath;
  std::wstring applicationSupportPath;
  std::wstring processLockName;
  std::wstring installerIdentifier;
  std::wstring installerHostIdentifier;
  std::wstring blessedHelperJobName;
  std::wstring blessedHelperJobPath;
  std::wstring scriptExecutionHelperJobName;
  std::wstring scriptExecutionHelperJobPath;
  std::wstring scriptExecutionHelperRunScriptAsAdminRightName;
  std::wstring launchPListLabelGUI;
  std::wstring launchPListLabelDesktop;
  std::wstring launchPListLabelService;
  std::wstring launchPListLabelHelper;
  std::wstring launchPListLabelScriptExecutionHelper;
  std::wstring launchPListPathGUI;
  std::wstring launchPListPathDesktop;
  std::wstring launchPListPathService;
  std::wstring launchPListPathHelper;
  std::wstring launchPListPathScriptExecutionHelper;
  std::wstring xmMonitoringAppPath;
  std::wstring xmMonitoringAppSupportPath;
  std::wstring xmMonitoringDaemonName;
  std::wstring launchPListPathXMMonitoring;
  std::wstring xmAntiMalwareAppPath;
  std::wstring xmAntiMalwareAppSupportPath;
  std::wstring xmAntiMalwareDaemonName;
  std::wstring launchPListPathXMAntiMalware;
  std::wstring xmBitDefenderOnAccessDriverName;
  std::wstring xmBitDefenderOnAccessDriverPath;
  std::wstring logFilename;
  std::wstring logXMMonitoringFilename;
  std::wstring logXMAntiMalwareFilename;
  std::wstring logIncomingConnectionsFilename;
  std::wstring logOutgoingConnectionsFilename;
  std::wstring logFileTransferFilename;
  std::wstring logClipboardFilename;
  std::wstring logCloudStorageFilename;
  std::wstring logFileBoxFilename;
  std::wstring logSendFileFilename;
  std::wstring logAslFacility;
  std::wstring logXMMonitoringAslFacility;
  std::wstring logXMAntiMalwareAslFacility;
  std::wstring logIncomingConnectionsAslFacility;
  std::wstring logOutgoingConnectionsAslFacility;
  std::wstring logFileTransferAslFacility;
  std::wstring logClipboardAslFacility;
  std::wstring logCloudStorageAslFacility;
  std::wstring logFileBoxAslFacility;
  std::wstring logSendFileAslFacility;
  std::wstring remotePrintingDatabasePath;
};

void fill(Table& t)
{
  const std::wstring B = GetBrandBaseName();
  const std::wstring P = BrandingDomainPrefix;
  const std::wstring V = L"15";
  const bool isZelio = B == L"Zelio";

  std::wstring lower;
  for (wchar_t c : B)
    lower += static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  const std::wstring D = P + L"." + lower;
  t.domainIdentifier = D;

  t.xmMonitoringAppPath = L"/Applications/" + std::wstring(L"Kestrix_Monitoring") + L".app";
  t.xmMonitoringAppSupportPath = L"/Library/Application Support/" + std::wstring(L"Kestrix_Monitoring") + L"/";
  t.xmMonitoringDaemonName = L"kestrix_monitoringd";
  t.launchPListPathXMMonitoring = L"/Library/LaunchDaemons/" + P + L".xm.monitoringd" + L".plist";
  t.xmAntiMalwareAppPath = L"/Applications/" + std::wstring(L"Kestrix EndpointProtection") + L".app";
  t.xmAntiMalwareAppSupportPath = L"/Library/Application Support/" + std::wstring(L"Kestrix EndpointProtection") + L"/";
  t.xmAntiMalwareDaemonName = L"kestrix_endpointprotectiond";
  t.launchPListPathXMAntiMalware = L"/Library/LaunchDaemons/" + P + L".xm.endpointprotectiond" + L".plist";
  t.xmBitDefenderOnAccessDriverName = L"com.Bitdefender.iokit.av";
  t.xmBitDefenderOnAccessDriverPath = L"/Library/Extensions/IOKitBDAv.kext";

  t.blessedHelperJobName = P + L".Helper";
  t.scriptExecutionHelperJobName = P + L".ScriptExecutionHelper";
  t.launchPListLabelGUI = P + L".kestrix";
  t.launchPListLabelDesktop = P + L".desktop";
  t.launchPListLabelService = P + L".service";
  t.launchPListLabelHelper = P + L".Helper";
  t.launchPListLabelScriptExecutionHelper = P + L".ScriptExecutionHelper";
  t.launchPListPathGUI = L"/Library/LaunchAgents/" + P + L".kestrix" + L".plist";
  t.launchPListPathDesktop = L"/Library/LaunchAgents/" + P + L".kestrix_desktop" + L".plist";
  t.launchPListPathService = L"/Library/LaunchDaemons/" + P + L".kestrix_service" + L".plist";
  t.launchPListPathHelper = L"/Library/LaunchDaemons/" + P + L".Helper" + L".plist";
  t.launchPListPathScriptExecutionHelper = L"/Library/LaunchDaemons/" + P + L".ScriptExecutionHelper" + L".plist";
  t.blessedHelperJobPath = L"/Library/PrivilegedHelperTools/" + t.blessedHelperJobName;
  t.scriptExecutionHelperJobPath = L"/Library/PrivilegedHelperTools/" + t.scriptExecutionHelperJobName;
  t.scriptExecutionHelperRunScriptAsAdminRightName = t.scriptExecutionHelperJobName + L".runScriptAsAdmin";

  t.applicationSupportPath = L"/Library/Application Support/" + B;
  t.guiHostName = B + L"Host";
  t.processLockName = L"." + B + L".lock";
  t.appFullDefaultPath = L"/Applications/" + B + L".app";
  t.hostAppFullDefaultPath = L"/Applications/" + t.guiHostName + L".app";
  t.installerIdentifier = D + V;
  t.installerHostIdentifier = D + L"host" + V;

  t.logFilename = B + L"_" + V + L"_Logfile" + L".log";
  t.logXMMonitoringFilename = std::wstring(L"Monitoring_Logfile") + L".log";
  t.logXMAntiMalwareFilename = std::wstring(L"EndpointProtection_Logfile") + L".log";
  t.logIncomingConnectionsFilename = std::wstring(L"Connections_incoming") + L".txt";
  t.logOutgoingConnectionsFilename = std::wstring(L"Connections") + L".txt";
  t.logFileTransferFilename = B + L"_" + V + L"_Logfile_" + L"FileTransfer" + L".log";
  t.logClipboardFilename = B + L"_" + V + L"_Logfile_" + L"Clipboard" + L".log";
  t.logCloudStorageFilename = B + L"_" + V + L"_Logfile_" + L"CloudStorage" + L".log";
  t.logFileBoxFilename = B + L"_" + V + L"_Logfile_" + L"FileBox" + L".log";
  t.logSendFileFilename = B + L"_" + V + L"_Logfile_" + L"SendFile" + L".log";

  t.logAslFacility = D + V;
  t.logXMMonitoringAslFacility = P + L".xm.monitoring";
  t.logXMAntiMalwareAslFacility = P + L".xm.endpointprotection";
  t.logIncomingConnectionsAslFacility = D + L".incomingConnections";
  t.logOutgoingConnectionsAslFacility = D + L".outgoingConnections";
  t.logFileTransferAslFacility = D + L".dataTransceiver." + L"fileTransfer";
  t.logClipboardAslFacility = D + L".dataTransceiver." + L"clipboard";
  t.logCloudStorageAslFacility = D + L".dataTransceiver." + L"cloudStorage";
  t.logFileBoxAslFacility = D + L".dataTransceiver." + L"fileBox";
  t.logSendFileAslFacility = D + L".dataTransceiver." + L"sendFile";

  t.desktopName = isZelio ? L"Zelio_Desktop" : L"Kestrix_Desktop";
  t.serviceName = L"Kestrix_Service";
  t.executablePathDesktop = isZelio ? L"Helpers/" + t.desktopName : t.desktopName;
  t.executablePathHelper = L"Helpers/Helper";
  t.remotePrintingDatabasePath = L"/Library/Caches/" + P + L"." + B + L".RemotePrinting";
}

const Table& table()
{
  static Table instance;
  static std::atomic<bool> built{false};
  static std::mutex mutex;
  if (!built.load(std::memory_order_acquire))
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!built.load(std::memory_order_relaxed))
    {
      // Filled aside and moved in whole: when filling throws, the table stays empty and unbuilt,
      // and the next call tries again.
      Table filled;
      fill(filled);
      instance = std::move(filled);
      built.store(true, std::memory_order_release);
    }
  }
  return instance;
}

} // namespace BrandingDetail

const std::wstring& Branding::domainIdentifier()
{
  return BrandingDetail::table().domainIdentifier;
}
const std::wstring& Branding::guiHostName()
{
  return BrandingDetail::table().guiHostName;
}
const std::wstring& Branding::desktopName()
{
  return BrandingDetail::table().desktopName;
}
const std::wstring& Branding::serviceName()
{
  return BrandingDetail::table().serviceName;
}
const std::wstring& Branding::executablePathDesktop()
{
  return BrandingDetail::table().executablePathDesktop;
}
const std::wstring& Branding::executablePathHelper()
{
  return BrandingDetail::table().executablePathHelper;
}
const std::wstring& Branding::appFullDefaultPath()
{
  return BrandingDetail::table().appFullDefaultPath;
}
const std::wstring& Branding::hostAppFullDefaultPath()
{
  return BrandingDetail::table().hostAppFullDefaultPath;
}
const std::wstring& Branding::applicationSupportPath()
{
  return BrandingDetail::table().applicationSupportPath;
}
const std::wstring& Branding::processLockName()
{
  return BrandingDetail::table().processLockName;
}
const std::wstring& Branding::installerIdentifier()
{
  return BrandingDetail::table().installerIdentifier;
}
const std::wstring& Branding::installerHostIdentifier()
{
  return BrandingDetail::table().installerHostIdentifier;
}
const std::wstring& Branding::blessedHelperJobName()
{
  return BrandingDetail::table().blessedHelperJobName;
}
const std::wstring& Branding::blessedHelperJobPath()
{
  return BrandingDetail::table().blessedHelperJobPath;
}
const std::wstring& Branding::scriptExecutionHelperJobName()
{
  return BrandingDetail::table().scriptExecutionHelperJobName;
}
const std::wstring& Branding::scriptExecutionHelperJobPath()
{
  return BrandingDetail::table().scriptExecutionHelperJobPath;
}
const std::wstring& Branding::scriptExecutionHelperRunScriptAsAdminRightName()
{
  return BrandingDetail::table().scriptExecutionHelperRunScriptAsAdminRightName;
}
const std::wstring& Branding::launchPListLabelGUI()
{
  return BrandingDetail::table().launchPListLabelGUI;
}
const std::wstring& Branding::launchPListLabelDesktop()
{
  return BrandingDetail::table().launchPListLabelDesktop;
}
const std::wstring& Branding::launchPListLabelService()
{
  return BrandingDetail::table().launchPListLabelService;
}
const std::wstring& Branding::launchPListLabelHelper()
{
  return BrandingDetail::table().launchPListLabelHelper;
}
const std::wstring& Branding::launchPListLabelScriptExecutionHelper()
{
  return BrandingDetail::table().launchPListLabelScriptExecutionHelper;
}
const std::wstring& Branding::launchPListPathGUI()
{
  return BrandingDetail::table().launchPListPathGUI;
}
const std::wstring& Branding::launchPListPathDesktop()
{
  return BrandingDetail::table().launchPListPathDesktop;
}
const std::wstring& Branding::launchPListPathService()
{
  return BrandingDetail::table().launchPListPathService;
}
const std::wstring& Branding::launchPListPathHelper()
{
  return BrandingDetail::table().launchPListPathHelper;
}
const std::wstring& Branding::launchPListPathScriptExecutionHelper()
{
  return BrandingDetail::table().launchPListPathScriptExecutionHelper;
}
const std::wstring& Branding::xmMonitoringAppPath()
{
  return BrandingDetail::table().xmMonitoringAppPath;
}
const std::wstring& Branding::xmMonitoringAppSupportPath()
{
  return BrandingDetail::table().xmMonitoringAppSupportPath;
}
const std::wstring& Branding::xmMonitoringDaemonName()
{
  return BrandingDetail::table().xmMonitoringDaemonName;
}
const std::wstring& Branding::launchPListPathXMMonitoring()
{
  return BrandingDetail::table().launchPListPathXMMonitoring;
}
const std::wstring& Branding::xmAntiMalwareAppPath()
{
  return BrandingDetail::table().xmAntiMalwareAppPath;
}
const std::wstring& Branding::xmAntiMalwareAppSupportPath()
{
  return BrandingDetail::table().xmAntiMalwareAppSupportPath;
}
const std::wstring& Branding::xmAntiMalwareDaemonName()
{
  return BrandingDetail::table().xmAntiMalwareDaemonName;
}
const std::wstring& Branding::launchPListPathXMAntiMalware()
{
  return BrandingDetail::table().launchPListPathXMAntiMalware;
}
const std::wstring& Branding::xmBitDefenderOnAccessDriverName()
{
  return BrandingDetail::table().xmBitDefenderOnAccessDriverName;
}
const std::wstring& Branding::xmBitDefenderOnAccessDriverPath()
{
  return BrandingDetail::table().xmBitDefenderOnAccessDriverPath;
}
const std::wstring& Branding::logFilename()
{
  return BrandingDetail::table().logFilename;
}
const std::wstring& Branding::logXMMonitoringFilename()
{
  return BrandingDetail::table().logXMMonitoringFilename;
}
const std::wstring& Branding::logXMAntiMalwareFilename()
{
  return BrandingDetail::table().logXMAntiMalwareFilename;
}
const std::wstring& Branding::logIncomingConnectionsFilename()
{
  return BrandingDetail::table().logIncomingConnectionsFilename;
}
const std::wstring& Branding::logOutgoingConnectionsFilename()
{
  return BrandingDetail::table().logOutgoingConnectionsFilename;
}
const std::wstring& Branding::logFileTransferFilename()
{
  return BrandingDetail::table().logFileTransferFilename;
}
const std::wstring& Branding::logClipboardFilename()
{
  return BrandingDetail::table().logClipboardFilename;
}
const std::wstring& Branding::logCloudStorageFilename()
{
  return BrandingDetail::table().logCloudStorageFilename;
}
const std::wstring& Branding::logFileBoxFilename()
{
  return BrandingDetail::table().logFileBoxFilename;
}
const std::wstring& Branding::logSendFileFilename()
{
  return BrandingDetail::table().logSendFileFilename;
}
const std::wstring& Branding::logAslFacility()
{
  return BrandingDetail::table().logAslFacility;
}
const std::wstring& Branding::logXMMonitoringAslFacility()
{
  return BrandingDetail::table().logXMMonitoringAslFacility;
}
const std::wstring& Branding::logXMAntiMalwareAslFacility()
{
  return BrandingDetail::table().logXMAntiMalwareAslFacility;
}
const std::wstring& Branding::logIncomingConnectionsAslFacility()
{
  return BrandingDetail::table().logIncomingConnectionsAslFacility;
}
const std::wstring& Branding::logOutgoingConnectionsAslFacility()
{
  return BrandingDetail::table().logOutgoingConnectionsAslFacility;
}
const std::wstring& Branding::logFileTransferAslFacility()
{
  return BrandingDetail::table().logFileTransferAslFacility;
}
const std::wstring& Branding::logClipboardAslFacility()
{
  return BrandingDetail::table().logClipboardAslFacility;
}
const std::wstring& Branding::logCloudStorageAslFacility()
{
  return BrandingDetail::table().logCloudStorageAslFacility;
}
const std::wstring& Branding::logFileBoxAslFacility()
{
  return BrandingDetail::table().logFileBoxAslFacility;
}
const std::wstring& Branding::logSendFileAslFacility()
{
  return BrandingDetail::table().logSendFileAslFacility;
}
const std::wstring& Branding::remotePrintingDatabasePath()
{
  return BrandingDetail::table().remotePrintingDatabasePath;
}

} // namespace kxhelper
