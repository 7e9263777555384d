#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Installation/InstallationHelpers.h"
#include "Core/Helper/Installation/InstallationTools.h"
#include "Core/Helper/Tests/FakeTool.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace InstallationTestsDetail
{

using testing::ElementsAre;
using zeliotest::FakeTool;
using zeliotest::ReadWholeFile;
using zeliotest::TestRoot;
using zeliotest::WriteWholeFile;

class InstallationFixture : public testing::Test
{
protected:
  void SetUp() override
  {
    // The brand and the tools are set once per process.
    if (!zeliotest::InOwnProcess())
      return;
    kxhelper::SetUpBrand(L"Zelio", 15, false);
    kxhelper::InstallationTools tools;
    tools.launchctlPath = m_Launchctl.Path();
    tools.installerPath = m_Installer.Path();
    kxhelper::SetInstallationTools(tools);
  }

  // Runs the body as an ordinary user in a child process; its exit code is the result.
  static int AsOrdinaryUser(const std::function<int()>& body)
  {
    const pid_t child = fork();
    if (child == 0)
    {
      if (setgid(4242) != 0 || setuid(4242) != 0)
        _exit(90);
      _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
  }

  FakeTool m_Launchctl{"launchctl"};
  FakeTool m_Installer{"installer"};
};

TEST_F(InstallationFixture, UnloadsStartLaunchctlWithTheListPaths)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::UnloadDesktopLaunchAgent(true);
  // Waited for: the record is there as soon as the call returns.
  ASSERT_EQ(access(m_Launchctl.ArgumentsFile().c_str(), F_OK), 0);
  EXPECT_THAT(*m_Launchctl.Arguments(),
              ElementsAre("unload", "-S", "Aqua", "/Library/LaunchAgents/com.kestrix.kestrix_desktop.plist"));

  unlink(m_Launchctl.ArgumentsFile().c_str());
  kxhelper::UnloadGUILaunchAgent();
  const auto gui = m_Launchctl.Arguments();
  ASSERT_TRUE(gui);
  EXPECT_THAT(*gui, ElementsAre("unload", "-S", "Aqua", "/Library/LaunchAgents/com.kestrix.kestrix.plist"));

  unlink(m_Launchctl.ArgumentsFile().c_str());
  kxhelper::UnloadServiceLaunchDaemon();
  const auto service = m_Launchctl.Arguments();
  ASSERT_TRUE(service);
  EXPECT_THAT(*service, ElementsAre("unload", "/Library/LaunchDaemons/com.kestrix.kestrix_service.plist"));
}

TEST_F(InstallationFixture, MissingToolIsLogged)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  kxhelper::InstallationTools tools;
  tools.launchctlPath = TestRoot() + "/no-such-tool";
  kxhelper::SetInstallationTools(tools);
  kxhelper::UnloadDesktopLaunchAgent(true);
  ASSERT_EQ(capture.Texts().size(), 1u);
  EXPECT_THAT(capture.Texts()[0],
              testing::StartsWith(L"Installation: starting " +
                                  std::wstring(tools.launchctlPath.begin(), tools.launchctlPath.end()) + L" failed: "));
}

TEST_F(InstallationFixture, PackagePathReachesTheInstallerUnchanged)
{
  ZELIOTEST_IN_OWN_PROCESS();
  if (getuid() != 0)
    GTEST_SKIP() << "the installer is started for root only";
  const std::wstring package = L"/Volumes/Zelio \u00DCbung/$(touch pwned); rm -rf x `id` *.pkg";
  kxhelper::InstallPackage(package);
  const auto arguments = m_Installer.Arguments();
  ASSERT_TRUE(arguments);
  EXPECT_THAT(*arguments, ElementsAre("-pkg",
                                      "/Volumes/Zelio \xC3\x9C"
                                      "bung/$(touch pwned); rm -rf x `id` *.pkg",
                                      "-target", "/"));
  EXPECT_NE(access("pwned", F_OK), 0);
}

TEST_F(InstallationFixture, NoPackageInstallWithoutRootOrPath)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  kxhelper::InstallationTools tools;
  tools.installerPath = TestRoot() + "/no-such-installer"; // a start would be logged
  kxhelper::SetInstallationTools(tools);
  kxhelper::InstallPackage(L"");
  EXPECT_TRUE(capture.Texts().empty());
  if (getuid() != 0)
    return;
  // Invalid Unicode is refused rather than converted leniently into another path.
  kxhelper::InstallPackage(std::wstring(L"/a") + wchar_t(0xD800) + L".pkg");
  EXPECT_THAT(capture.Texts(), ElementsAre(L"InstallPackage: the package path is not valid Unicode"));

  capture.Clear();
  const int result = AsOrdinaryUser([&capture] {
    kxhelper::InstallPackage(L"/tmp/Zelio.pkg");
    return capture.Texts().empty() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(InstallationFixture, RootOwnedFileIsWrittenAtomically)
{
  ZELIOTEST_IN_OWN_PROCESS();
  if (getuid() != 0)
    GTEST_SKIP() << "written for root only";
  const std::string path = TestRoot() + "/root-owned.txt";
  const std::string victim = TestRoot() + "/victim.txt";
  WriteWholeFile(victim, "keep", 0644);
  symlink(victim.c_str(), path.c_str());

  kxhelper::WriteRootOwnedFile(L"Inhalt \u00E4\u00F6\u00FC", std::wstring(path.begin(), path.end()));
  EXPECT_EQ(ReadWholeFile(path), "Inhalt \xC3\xA4\xC3\xB6\xC3\xBC");
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  struct stat info
  {
  };
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(InstallationFixture, RootOwnedFileRefusals)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  const std::string path = TestRoot() + "/refused.txt";
  kxhelper::WriteRootOwnedFile(L"", std::wstring(path.begin(), path.end()));
  kxhelper::WriteRootOwnedFile(L"x", L"");
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  if (getuid() != 0)
    return;

  for (const std::string& bad : {std::string("relative.txt"), TestRoot() + "/../refused.txt",
                                 TestRoot() + "//refused.txt", TestRoot() + "/no-folder/refused.txt"})
  {
    capture.Clear();
    kxhelper::WriteRootOwnedFile(L"x", std::wstring(bad.begin(), bad.end()));
    ASSERT_EQ(capture.Texts().size(), 1u) << bad;
    EXPECT_THAT(capture.Texts()[0], testing::StartsWith(L"WriteRootOwnedFile: ")) << bad;
  }
  EXPECT_NE(access("relative.txt", F_OK), 0);

  // A folder an ordinary user could write to: only the owner check keeps the file out.
  const std::string open = TestRoot() + "/open";
  mkdir(open.c_str(), 0777);
  chmod(open.c_str(), 0777);
  chmod(TestRoot().c_str(), 0755);
  const std::string target = open + "/by-user.txt";
  const int result = AsOrdinaryUser([target] {
    kxhelper::WriteRootOwnedFile(L"x", std::wstring(target.begin(), target.end()));
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_NE(access(target.c_str(), F_OK), 0);
}

} // namespace InstallationTestsDetail
