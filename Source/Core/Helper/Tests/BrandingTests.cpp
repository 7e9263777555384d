#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Branding/Branding.h"
#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "TestSupport/OwnProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace BrandingTestsDetail
{

using kxhelper::Branding;

TEST(BrandingBrand, GuiNameIsTakenOnceFromTheBaseName)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::SetUpBrand(L"Zelio", 1502, false);
  EXPECT_EQ(kxhelper::GetBrandBaseName(), L"Zelio");
  EXPECT_EQ(kxhelper::GetBrandBaseNameUtf8(), "Zelio");
  EXPECT_EQ(kxhelper::GetBrandVersionText(), L"1502");
  EXPECT_FALSE(kxhelper::IsBranded());
  EXPECT_EQ(kxhelper::GetBrandGuiName(), L"Zelio");

  kxhelper::SetUpBrand(L"Caf\u00E9", 7, true);
  EXPECT_EQ(kxhelper::GetBrandBaseName(), L"Caf\u00E9");
  EXPECT_EQ(kxhelper::GetBrandBaseNameUtf8(), "Caf\xC3\xA9");
  EXPECT_TRUE(kxhelper::IsBranded());
  EXPECT_EQ(kxhelper::GetBrandGuiName(), L"Zelio");
}

TEST(BrandingTable, ValuesForZelio)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::SetUpBrand(L"Zelio", 15, false);
  const std::wstring P = kxhelper::BrandingDomainPrefix;
  ASSERT_EQ(P, L"com.kestrix");
  struct Row
  {
    const char* name;
    const std::wstring& (*get)();
    std::wstring expected;
  };
  const Row rows[] = {
      {"domainIdentifier", &Branding::domainIdentifier, P + L".zelio"},
      {"guiHostName", &Branding::guiHostName, L"ZelioHost"},
      {"desktopName", &Branding::desktopName, L"Zelio_Desktop"},
      {"serviceName", &Branding::serviceName, L"Kestrix_Service"},
      {"executablePathDesktop", &Branding::executablePathDesktop, L"Helpers/Zelio_Desktop"},
      {"executablePathHelper", &Branding::executablePathHelper, L"Helpers/Helper"},
      {"appFullDefaultPath", &Branding::appFullDefaultPath, L"/Applications/Zelio.app"},
      {"hostAppFullDefaultPath", &Branding::hostAppFullDefaultPath, L"/Applications/ZelioHost.app"},
      {"applicationSupportPath", &Branding::applicationSupportPath, L"/Library/Application Support/Zelio"},
      {"processLockName", &Branding::processLockName, L".Zelio.lock"},
      {"installerIdentifier", &Branding::installerIdentifier, P + L".zelio15"},
      {"installerHostIdentifier", &Branding::installerHostIdentifier, P + L".zeliohost15"},
      {"blessedHelperJobName", &Branding::blessedHelperJobName, P + L".Helper"},
      {"blessedHelperJobPath", &Branding::blessedHelperJobPath, L"/Library/PrivilegedHelperTools/" + P + L".Helper"},
      {"scriptExecutionHelperJobName", &Branding::scriptExecutionHelperJobName, P + L".ScriptExecutionHelper"},
      {"scriptExecutionHelperJobPath", &Branding::scriptExecutionHelperJobPath,
       L"/Library/PrivilegedHelperTools/" + P + L".ScriptExecutionHelper"},
      {"scriptExecutionHelperRunScriptAsAdminRightName", &Branding::scriptExecutionHelperRunScriptAsAdminRightName,
       P + L".ScriptExecutionHelper.runScriptAsAdmin"},
      {"launchPListLabelGUI", &Branding::launchPListLabelGUI, P + L".kestrix"},
      {"launchPListLabelDesktop", &Branding::launchPListLabelDesktop, P + L".desktop"},
      {"launchPListLabelService", &Branding::launchPListLabelService, P + L".service"},
      {"launchPListLabelHelper", &Branding::launchPListLabelHelper, P + L".Helper"},
      {"launchPListLabelScriptExecutionHelper", &Branding::launchPListLabelScriptExecutionHelper,
       P + L".ScriptExecutionHelper"},
      {"launchPListPathGUI", &Branding::launchPListPathGUI, L"/Library/LaunchAgents/" + P + L".kestrix.plist"},
      {"launchPListPathDesktop", &Branding::launchPListPathDesktop,
       L"/Library/LaunchAgents/" + P + L".kestrix_desktop.plist"},
      {"launchPListPathService", &Branding::launchPListPathService,
       L"/Library/LaunchDaemons/" + P + L".kestrix_service.plist"},
      {"launchPListPathHelper", &Branding::launchPListPathHelper, L"/Library/LaunchDaemons/" + P + L".Helper.plist"},
      {"launchPListPathScriptExecutionHelper", &Branding::launchPListPathScriptExecutionHelper,
       L"/Library/LaunchDaemons/" + P + L".ScriptExecutionHelper.plist"},
      {"xmMonitoringAppPath", &Branding::xmMonitoringAppPath, L"/Applications/Kestrix_Monitoring.app"},
      {"xmMonitoringAppSupportPath", &Branding::xmMonitoringAppSupportPath,
       L"/Library/Application Support/Kestrix_Monitoring/"},
      {"xmMonitoringDaemonName", &Branding::xmMonitoringDaemonName, L"kestrix_monitoringd"},
      {"launchPListPathXMMonitoring", &Branding::launchPListPathXMMonitoring,
       L"/Library/LaunchDaemons/" + P + L".xm.monitoringd.plist"},
      {"xmAntiMalwareAppPath", &Branding::xmAntiMalwareAppPath, L"/Applications/Kestrix EndpointProtection.app"},
      {"xmAntiMalwareAppSupportPath", &Branding::xmAntiMalwareAppSupportPath,
       L"/Library/Application Support/Kestrix EndpointProtection/"},
      {"xmAntiMalwareDaemonName", &Branding::xmAntiMalwareDaemonName, L"kestrix_endpointprotectiond"},
      {"launchPListPathXMAntiMalware", &Branding::launchPListPathXMAntiMalware,
       L"/Library/LaunchDaemons/" + P + L".xm.endpointprotectiond.plist"},
      {"xmBitDefenderOnAccessDriverName", &Branding::xmBitDefenderOnAccessDriverName, L"com.Bitdefender.iokit.av"},
      {"xmBitDefenderOnAccessDriverPath", &Branding::xmBitDefenderOnAccessDriverPath,
       L"/Library/Extensions/IOKitBDAv.kext"},
      {"logFilename", &Branding::logFilename, L"Zelio_15_Logfile.log"},
      {"logXMMonitoringFilename", &Branding::logXMMonitoringFilename, L"Monitoring_Logfile.log"},
      {"logXMAntiMalwareFilename", &Branding::logXMAntiMalwareFilename, L"EndpointProtection_Logfile.log"},
      {"logIncomingConnectionsFilename", &Branding::logIncomingConnectionsFilename, L"Connections_incoming.txt"},
      {"logOutgoingConnectionsFilename", &Branding::logOutgoingConnectionsFilename, L"Connections.txt"},
      {"logFileTransferFilename", &Branding::logFileTransferFilename, L"Zelio_15_Logfile_FileTransfer.log"},
      {"logClipboardFilename", &Branding::logClipboardFilename, L"Zelio_15_Logfile_Clipboard.log"},
      {"logCloudStorageFilename", &Branding::logCloudStorageFilename, L"Zelio_15_Logfile_CloudStorage.log"},
      {"logFileBoxFilename", &Branding::logFileBoxFilename, L"Zelio_15_Logfile_FileBox.log"},
      {"logSendFileFilename", &Branding::logSendFileFilename, L"Zelio_15_Logfile_SendFile.log"},
      {"logAslFacility", &Branding::logAslFacility, P + L".zelio15"},
      {"logXMMonitoringAslFacility", &Branding::logXMMonitoringAslFacility, P + L".xm.monitoring"},
      {"logXMAntiMalwareAslFacility", &Branding::logXMAntiMalwareAslFacility, P + L".xm.endpointprotection"},
      {"logIncomingConnectionsAslFacility", &Branding::logIncomingConnectionsAslFacility,
       P + L".zelio.incomingConnections"},
      {"logOutgoingConnectionsAslFacility", &Branding::logOutgoingConnectionsAslFacility,
       P + L".zelio.outgoingConnections"},
      {"logFileTransferAslFacility", &Branding::logFileTransferAslFacility, P + L".zelio.dataTransceiver.fileTransfer"},
      {"logClipboardAslFacility", &Branding::logClipboardAslFacility, P + L".zelio.dataTransceiver.clipboard"},
      {"logCloudStorageAslFacility", &Branding::logCloudStorageAslFacility, P + L".zelio.dataTransceiver.cloudStorage"},
      {"logFileBoxAslFacility", &Branding::logFileBoxAslFacility, P + L".zelio.dataTransceiver.fileBox"},
      {"logSendFileAslFacility", &Branding::logSendFileAslFacility, P + L".zelio.dataTransceiver.sendFile"},
      {"remotePrintingDatabasePath", &Branding::remotePrintingDatabasePath,
       L"/Library/Caches/" + P + L".Zelio.RemotePrinting"},
  };
  ASSERT_EQ(std::size(rows), 58u);
  for (const auto& row : rows)
    EXPECT_EQ(row.get(), row.expected) << row.name;

  // The platform view gives the same texts as UTF-8.
  EXPECT_EQ(KXBranding::logAslFacility(), "com.kestrix.zelio15");
  EXPECT_EQ(KXBranding::xmAntiMalwareAppPath(), "/Applications/Kestrix EndpointProtection.app");
  EXPECT_EQ(KXBranding::logFileBoxFilename(), "Zelio_15_Logfile_FileBox.log");
  EXPECT_EQ(KXBranding::guiName(), "Zelio");
  EXPECT_FALSE(KXBranding::isBranded());
}

TEST(BrandingTable, OtherBaseNamesAreLowerCasedInTheDomainAndNotTakenForZelio)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::SetUpBrand(L"ZeLIO", 15, true);
  EXPECT_EQ(Branding::domainIdentifier(), L"com.kestrix.zelio");
  EXPECT_EQ(Branding::desktopName(), L"Kestrix_Desktop") << "the Zelio test is case-sensitive";
  EXPECT_EQ(Branding::executablePathDesktop(), L"Kestrix_Desktop");
  EXPECT_EQ(Branding::logFilename(), L"ZeLIO_15_Logfile.log");
  EXPECT_EQ(Branding::remotePrintingDatabasePath(), L"/Library/Caches/com.kestrix.ZeLIO.RemotePrinting");
  EXPECT_EQ(KXBranding::guiName(), "ZeLIO");
  EXPECT_TRUE(KXBranding::isBranded());

  // Built once: a later brand does not change the table.
  kxhelper::SetUpBrand(L"Zelio", 15, false);
  EXPECT_EQ(Branding::desktopName(), L"Kestrix_Desktop");
}

TEST(BrandingTable, TwoThreadsAskingFirstShareOneBuild)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::SetUpBrand(L"Zelio", 15, false);
  std::atomic<int> ready{0};
  const std::wstring* seen[2] = {nullptr, nullptr};
  std::wstring values[2];
  auto ask = [&](int i) {
    ++ready;
    while (ready.load() < 2)
    {
    }
    seen[i] = &Branding::processLockName();
    values[i] = *seen[i];
  };
  std::thread first(ask, 0);
  std::thread second(ask, 1);
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(values[0], L".Zelio.lock");
  EXPECT_EQ(values[1], L".Zelio.lock");
  EXPECT_EQ(Branding::logFilename(), L"Zelio_15_Logfile.log");
}

} // namespace BrandingTestsDetail
