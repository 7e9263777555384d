#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Installation/HelperStringArguments.h"
#include "Core/Helper/Settings/ISettingsDomainDefinitions.h"
#include "Platform/KXCoding/KXKeyedArchive.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <set>

namespace HelperStringArgumentsTestsDetail
{

// Settings names as the settings storage defines them for an unbranded Zelio.
class FakeSettingsDomainDefinitions : public ISettingsDomainDefinitions
{
public:
  std::string settingsPath() const override { return "/Library/Preferences/"; }
  std::string settingsPListName() const override { return "com.kestrix.zelio.preferences"; }
  std::string settingsPListFileName() const override { return "com.kestrix.zelio.preferences.plist"; }
  std::string settingsPListMachineName() const override { return "com.kestrix.zelio.preferences.Machine"; }
  std::string settingsPListMachineFileName() const override { return "com.kestrix.zelio.preferences.Machine.plist"; }
  std::string settingsPListFileDefaultName() const override { return "com.kestrix.Kestrix.plist"; }
  std::string settingsPListFileDefaultHostName() const override { return "com.kestrix.KestrixHost.plist"; }
  std::string settingsPListLegacyKX9FileName() const override { return "com.kestrix.kestrix9.plist"; }
  std::string settingsPListLegacyKX9MachineFileName() const override { return "com.kestrix.kestrix9.Machine.plist"; }
  std::string settingsPListLegacyKX10FileName() const override { return "com.kestrix.kestrix10.plist"; }
  std::string settingsPListLegacyKX10MachineFileName() const override { return "com.kestrix.kestrix10.Machine.plist"; }
};

class HelperStringArgumentsFixture : public testing::Test
{
protected:
  // The brand is set once per process.
  void SetUp() override
  {
    if (zeliotest::InOwnProcess())
      kxhelper::SetUpBrand(L"Zelio", 15, false);
  }
};

TEST_F(HelperStringArgumentsFixture, InitTakesTheBrandingAndSettingsNames)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ISettingsDomainDefinitions::Register(std::make_shared<FakeSettingsDomainDefinitions>());
  const std::shared_ptr<HelperStringArguments> arguments = HelperStringArguments::stringArguments();
  const std::pair<const char*, const char*> expected[] = {
      {"appFullPath", "/Applications/Zelio.app"},
      {"hostAppFullPath", "/Applications/ZelioHost.app"},
      {"applicationSupportPath", "/Library/Application Support/Zelio"},
      {"settingsPath", "/Library/Preferences/"},
      {"installerIdentifier", "com.kestrix.zelio15"},
      {"installerHostIdentifier", "com.kestrix.zeliohost15"},
      {"settingsPListName", "com.kestrix.zelio.preferences"},
      {"settingsPListFileName", "com.kestrix.zelio.preferences.plist"},
      {"settingsPListMachineName", "com.kestrix.zelio.preferences.Machine"},
      {"settingsPListMachineFileName", "com.kestrix.zelio.preferences.Machine.plist"},
      {"settingsPListFileDefaultName", "com.kestrix.Kestrix.plist"},
      {"settingsPListFileDefaultHostName", "com.kestrix.KestrixHost.plist"},
      {"legacySettingsKX9PListFileName", "com.kestrix.kestrix9.plist"},
      {"legacySettingsKX9PListMachineFileName", "com.kestrix.kestrix9.Machine.plist"},
      {"legacySettingsKX10PListFileName", "com.kestrix.kestrix10.plist"},
      {"legacySettingsKX10PListMachineFileName", "com.kestrix.kestrix10.Machine.plist"},
      {"launchPListLabelGUI", "com.kestrix.kestrix"},
      {"launchPListLabelDesktop", "com.kestrix.desktop"},
      {"launchPListLabelService", "com.kestrix.service"},
      {"launchPListLabelHelper", "com.kestrix.Helper"},
      {"launchPListLabelScriptExecutionHelper", "com.kestrix.ScriptExecutionHelper"},
      {"launchPListPathGUI", "/Library/LaunchAgents/com.kestrix.kestrix.plist"},
      {"launchPListPathDesktop", "/Library/LaunchAgents/com.kestrix.kestrix_desktop.plist"},
      {"launchPListPathService", "/Library/LaunchDaemons/com.kestrix.kestrix_service.plist"},
      {"launchPListPathHelper", "/Library/LaunchDaemons/com.kestrix.Helper.plist"},
      {"launchPListPathScriptExecutionHelper", "/Library/LaunchDaemons/com.kestrix.ScriptExecutionHelper.plist"},
      {"executableNameGUI", "Zelio"},
      {"executableNameGUIHost", "ZelioHost"},
      {"executableNameService", "Kestrix_Service"},
      {"executablePathDesktop", "Helpers/Zelio_Desktop"},
      {"executablePathBlessedHelper", "/Library/PrivilegedHelperTools/com.kestrix.Helper"},
      {"executablePathScriptExecutionHelper", "/Library/PrivilegedHelperTools/com.kestrix.ScriptExecutionHelper"},
      {"remotePrintingInstallPkgName", "RemotePrintingPackage.pkg"},
      {"remotePrintingPPDPath", "/etc/cups/ppd/KXPDF.ppd"},
      {"remotePrintingFilterPath", "/usr/libexec/cups/filter/pdftokestrix"},
      {"remotePrintingPrinterIconPath", "/Library/Printers/Icons/Kestrix.icns"},
      {"remotePrintingDatabasePath", "/Library/Caches/com.kestrix.Zelio.RemotePrinting"},
      {"scriptExecutionHelperRunScriptAsAdminRightName", "com.kestrix.ScriptExecutionHelper.runScriptAsAdmin"},
  };
  ASSERT_EQ(std::size(expected), HelperStringArguments::PropertyCount);
  const auto& names = HelperStringArguments::propertyNames();
  for (size_t i = 0; i < HelperStringArguments::PropertyCount; ++i)
  {
    // The table is also the archive order.
    EXPECT_STREQ(names[i], expected[i].first);
    EXPECT_EQ(arguments->valueForKey(expected[i].first), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(arguments->remotePrintingPPDPath(), "/etc/cups/ppd/KXPDF.ppd");
  EXPECT_EQ(arguments->executablePathDesktop(), "Helpers/Zelio_Desktop");
}

TEST_F(HelperStringArgumentsFixture, SettingsNamesStayEmptyUntilDefined)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ISettingsDomainDefinitions::Register(nullptr);
  const HelperStringArguments arguments;
  EXPECT_EQ(arguments.settingsPath(), "");
  EXPECT_EQ(arguments.legacySettingsKX10PListMachineFileName(), "");
  EXPECT_EQ(arguments.appFullPath(), "/Applications/Zelio.app");
}

TEST_F(HelperStringArgumentsFixture, ArchiveRoundTripAndMissingKeys)
{
  ZELIOTEST_IN_OWN_PROCESS();
  HelperStringArguments original;
  original.setSettingsPath("/Library/Preferences/");
  original.setLaunchPListLabelGUI("label \xC3\xBC");
  KXKeyedArchive archive;
  original.encodeWithCoder(archive);
  const std::shared_ptr<HelperStringArguments> decoded = HelperStringArguments::initWithCoder(archive);
  for (const char* name : HelperStringArguments::propertyNames())
  {
    EXPECT_TRUE(archive.containsValueForKey(name)) << name;
    EXPECT_EQ(decoded->valueForKey(name), original.valueForKey(name)) << name;
  }

  archive.removeObjectForKey("remotePrintingPPDPath");
  archive.encodeObject(std::nullopt, "appFullPath");
  const std::shared_ptr<HelperStringArguments> partial = HelperStringArguments::initWithCoder(archive);
  EXPECT_EQ(partial->remotePrintingPPDPath(), "");
  EXPECT_EQ(partial->appFullPath(), "");
  EXPECT_EQ(partial->launchPListLabelGUI(), "label \xC3\xBC");

  // Decoding computes no defaults.
  const std::shared_ptr<HelperStringArguments> empty = HelperStringArguments::initWithCoder(KXKeyedArchive());
  for (const char* name : HelperStringArguments::propertyNames())
    EXPECT_EQ(empty->valueForKey(name), "") << name;
}

TEST_F(HelperStringArgumentsFixture, HostVariantsAndIndependentCopies)
{
  ZELIOTEST_IN_OWN_PROCESS();
  HelperStringArguments arguments;
  arguments.setHostAppFullPath("/Applications/Other Host.app");
  EXPECT_EQ(arguments.appFullPath(true), "/Applications/Other Host.app");
  EXPECT_EQ(arguments.appFullPath(false), "/Applications/Zelio.app");
  EXPECT_EQ(arguments.installerIdentifier(true), "com.kestrix.zeliohost15");
  EXPECT_EQ(arguments.installerIdentifier(false), "com.kestrix.zelio15");

  const std::shared_ptr<HelperStringArguments> copy = arguments.copyWithZone();
  arguments.setHostAppFullPath("/changed");
  arguments.setExecutableNameGUI("changed");
  EXPECT_EQ(copy->hostAppFullPath(), "/Applications/Other Host.app");
  EXPECT_EQ(copy->executableNameGUI(), "Zelio");
  EXPECT_EQ(HelperStringArguments::nonnullString(nullptr), "");
}

TEST(HelperStringArgumentsNames, ThirtyEightDistinctKeys)
{
  std::set<std::string> names;
  for (const char* name : HelperStringArguments::propertyNames())
    names.insert(name);
  EXPECT_EQ(names.size(), 38u);
}

} // namespace HelperStringArgumentsTestsDetail
