#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Installation/HelperStringArguments.h"
#include "Core/Helper/Installation/LaunchDaemon.h"
#include "Core/Helper/Tests/FakeTool.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace LaunchdTestsDetail
{

using zeliotest::ReadWholeFile;
using zeliotest::TestRoot;
using zeliotest::WriteWholeFile;

// Reads property lists back with Python's plistlib: one line per file, "<name> <json>".
const char* const ReadPlists = R"(
import json, plistlib, sys
lines = []
for path in sys.argv[1:-1]:
    with open(path, 'rb') as f:
        lines.append(path.rsplit('/', 1)[1] + ' ' + json.dumps(plistlib.load(f), sort_keys=True))
open(sys.argv[-1], 'w').write('\n'.join(lines) + '\n')
)";

// The brand is set before the helper arguments read the branding names, once per process.
struct LaunchdBrand
{
  LaunchdBrand()
  {
    if (zeliotest::InOwnProcess())
      kxhelper::SetUpBrand(L"Zelio", 15, false);
  }
};

class LaunchdFixture : public testing::Test
{
protected:
  void SetUp() override
  {
    // A folder of its own for each test, also when all run in one process.
    m_Folder = TestRoot() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(m_Folder.c_str(), 0755);
    m_Bundle = m_Folder + "/Zelio.app";
    m_Output = m_Folder + "/LaunchDaemons";
    mkdir(m_Bundle.c_str(), 0755);
    mkdir((m_Bundle + "/Helpers").c_str(), 0755);
    mkdir(m_Output.c_str(), 0755);
    for (const char* name : {"Zelio", "ZelioHost", "Kestrix_Service", "Helpers/Zelio_Desktop"})
      WriteWholeFile(m_Bundle + "/" + name, "#!/bin/sh\n", 0755);
  }

  std::map<std::string, std::string> ReadBack()
  {
    const std::optional<std::string> output = zeliotest::RunPython(
        ReadPlists, {m_Output + "/com.kestrix.kestrix.plist", m_Output + "/com.kestrix.kestrix_desktop.plist",
                     m_Output + "/com.kestrix.kestrix_service.plist"});
    std::map<std::string, std::string> lists;
    if (!output)
      return lists;
    std::string::size_type start = 0;
    while (start < output->size())
    {
      const std::string::size_type end = output->find('\n', start);
      const std::string line = output->substr(start, end - start);
      const std::string::size_type blank = line.find(' ');
      lists[line.substr(0, blank)] = line.substr(blank + 1);
      start = end + 1;
    }
    return lists;
  }

  LaunchdBrand m_Brand;
  std::string m_Folder;
  std::string m_Bundle;
  std::string m_Output;
  HelperStringArguments m_Arguments;
};

TEST_F(LaunchdFixture, ListsOfTheThreeJobsReadBackWithPlistlib)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_TRUE(LaunchDaemon(KXBundle(m_Bundle)).writeLaunchDaemonPropertyLists(false, false, m_Arguments, m_Output));
  const std::map<std::string, std::string> lists = ReadBack();
  if (lists.empty())
    GTEST_SKIP() << "python3 is not available";
  const std::string& B = m_Bundle;
  EXPECT_EQ(lists.at("com.kestrix.kestrix_service.plist"),
            R"({"Disabled": false, "KeepAlive": true, "Label": "com.kestrix.service", "ProgramArguments": [")" + B +
                R"(/Kestrix_Service", "-Module", "Full"], "RunAtLoad": true, "WorkingDirectory": ")" + B + R"("})");
  EXPECT_EQ(lists.at("com.kestrix.kestrix_desktop.plist"),
            R"({"Disabled": false, "KeepAlive": true, "Label": "com.kestrix.desktop", "LimitLoadToSessionType": )"
            R"(["LoginWindow", "Aqua"], "ProcessType": "Interactive", "ProgramArguments": [")" +
                B +
                R"(/Helpers/Zelio_Desktop", "-RunAsAgent", "YES", "-Module", "Full"], "RunAtLoad": true, )"
                R"("WorkingDirectory": ")" +
                B + R"(/Helpers"})");
  EXPECT_EQ(lists.at("com.kestrix.kestrix.plist"),
            R"({"Disabled": false, "KeepAlive": true, "Label": "com.kestrix.kestrix", "LimitLoadToSessionType": )"
            R"(["Aqua"], "ProgramArguments": [")" +
                B + R"(/Zelio", "-RunAsAgent", "YES"], "RunAtLoad": true, "WorkingDirectory": ")" + B + R"("})");
}

TEST_F(LaunchdFixture, HostAndDisabledVariants)
{
  ZELIOTEST_IN_OWN_PROCESS();
  ASSERT_TRUE(LaunchDaemon(KXBundle(m_Bundle)).writeLaunchDaemonPropertyLists(true, true, m_Arguments, m_Output));
  const std::map<std::string, std::string> lists = ReadBack();
  if (lists.empty())
    GTEST_SKIP() << "python3 is not available";
  const std::string& B = m_Bundle;
  EXPECT_THAT(lists.at("com.kestrix.kestrix_service.plist"),
              testing::HasSubstr(R"("ProgramArguments": [")" + B + R"(/Kestrix_Service", "-Module", "Host"])"));
  EXPECT_THAT(lists.at("com.kestrix.kestrix_desktop.plist"),
              testing::HasSubstr(R"("-RunAsAgent", "YES", "-Module", "Host"])"));
  // The GUI agent points at the host executable and has no module argument.
  EXPECT_THAT(lists.at("com.kestrix.kestrix.plist"),
              testing::HasSubstr(R"("ProgramArguments": [")" + B + R"(/ZelioHost", "-RunAsAgent", "YES"])"));
  for (const auto& list : lists)
  {
    EXPECT_THAT(list.second, testing::HasSubstr(R"("Disabled": true, "KeepAlive": true)")) << list.first;
    EXPECT_THAT(list.second, testing::HasSubstr(R"("RunAtLoad": true)")) << list.first;
  }
}

TEST_F(LaunchdFixture, WrittenListsBelongToRootWithMode0755)
{
  ZELIOTEST_IN_OWN_PROCESS();
  if (getuid() != 0)
    GTEST_SKIP() << "only root can give files to root";
  ASSERT_TRUE(LaunchDaemon(KXBundle(m_Bundle)).writeLaunchDaemonPropertyLists(false, false, m_Arguments, m_Output));
  for (const char* name :
       {"com.kestrix.kestrix.plist", "com.kestrix.kestrix_desktop.plist", "com.kestrix.kestrix_service.plist"})
  {
    struct stat info
    {
    };
    ASSERT_EQ(stat((m_Output + "/" + name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << name;
  }
}

TEST_F(LaunchdFixture, XmlFormAndEscaping)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const LaunchDaemon daemon{KXBundle(m_Bundle)};
  m_Arguments.setLaunchPListLabelService("a&b <c> \xC3\xBC");
  const std::optional<KXPropertyList> list = daemon.daemonLaunchdPropertyList(false, false, m_Arguments);
  ASSERT_TRUE(list);
  std::string xml;
  std::string reason;
  ASSERT_TRUE(list->toXML(xml, reason)) << reason;
  EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\">\n<dict>\n"
                 "\t<key>Disabled</key>\n\t<false/>\n"
                 "\t<key>KeepAlive</key>\n\t<true/>\n"
                 "\t<key>Label</key>\n\t<string>a&amp;b &lt;c&gt; \xC3\xBC</string>\n"
                 "\t<key>ProgramArguments</key>\n\t<array>\n\t\t<string>" +
                     m_Bundle +
                     "/Kestrix_Service</string>\n\t\t<string>-Module</string>\n\t\t<string>Full</string>\n\t</array>\n"
                     "\t<key>RunAtLoad</key>\n\t<true/>\n"
                     "\t<key>WorkingDirectory</key>\n\t<string>" +
                     m_Bundle + "</string>\n</dict>\n</plist>\n");

  ASSERT_TRUE(daemon.writeLaunchDaemonPropertyLists(false, false, m_Arguments, m_Output));
  const std::map<std::string, std::string> lists = ReadBack();
  if (!lists.empty())
  {
    EXPECT_THAT(lists.at("com.kestrix.kestrix_service.plist"), testing::HasSubstr(R"("Label": "a&b <c> \u00fc")"));
  }

  m_Arguments.setLaunchPListLabelService("bell\a");
  EXPECT_FALSE(daemon.daemonLaunchdPropertyList(false, false, m_Arguments)->toXML(xml, reason));
}

TEST_F(LaunchdFixture, MissingExecutableIsLoggedAndReported)
{
  ZELIOTEST_IN_OWN_PROCESS();
  zeliotest::LogCapture capture;
  unlink((m_Bundle + "/Kestrix_Service").c_str());
  unlink((m_Bundle + "/Helpers/Zelio_Desktop").c_str());
  const LaunchDaemon daemon{KXBundle(m_Bundle)};
  EXPECT_FALSE(daemon.writeLaunchDaemonPropertyLists(false, false, m_Arguments, m_Output));
  EXPECT_THAT(
      capture.Texts(),
      testing::ElementsAre(
          L"-[NSBundle(LaunchDaemon) daemonLaunchdPropertyList:isHost:stringArguments:]: daemonPath not found",
          L"-[NSBundle(LaunchDaemon) desktopLaunchdPropertyList:isHost:stringArguments:]: desktopPath not found"));
  EXPECT_NE(access((m_Output + "/com.kestrix.kestrix.plist").c_str(), F_OK), -1);
  EXPECT_EQ(access((m_Output + "/com.kestrix.kestrix_service.plist").c_str(), F_OK), -1);

  capture.Clear();
  unlink((m_Bundle + "/Zelio").c_str());
  EXPECT_FALSE(daemon.guiLaunchdPropertyList(false, false, m_Arguments));
  EXPECT_THAT(capture.Texts(),
              testing::ElementsAre(
                  L"-[NSBundle(LaunchDaemon) guiLaunchdPropertyList:isHost:stringArguments:]: mainAppPath not found"));
}

TEST_F(LaunchdFixture, ExecutableNamesStayInsideTheBundle)
{
  ZELIOTEST_IN_OWN_PROCESS();
  WriteWholeFile(m_Folder + "/outside", "#!/bin/sh\n", 0755);
  const LaunchDaemon daemon{KXBundle(m_Bundle)};
  for (const char* name : {"../outside", "Helpers/../../outside", "/bin/sh", "", "Helpers"})
  {
    m_Arguments.setExecutableNameService(name);
    EXPECT_FALSE(daemon.daemonLaunchdPropertyList(false, false, m_Arguments)) << name;
  }
}

TEST_F(LaunchdFixture, PathsAreCheckedBeforeWriting)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const LaunchDaemon daemon{KXBundle(m_Bundle)};
  const std::string victim = m_Folder + "/victim";
  WriteWholeFile(victim, "keep", 0644);

  // Folders: not absolute, with "..", not a folder, a link to a folder.
  symlink(m_Output.c_str(), (m_Folder + "/link-to-output").c_str());
  for (const std::string& folder : {std::string("LaunchDaemons"), m_Output + "/../LaunchDaemons", victim,
                                    m_Folder + "/link-to-output", m_Folder + "/missing"})
    EXPECT_FALSE(daemon.writeLaunchDaemonPropertyLists(false, false, m_Arguments, folder)) << folder;

  // A file name taken from the arguments is one plain name inside the folder.
  m_Arguments.setLaunchPListPathService("/Library/LaunchDaemons/");
  m_Arguments.setLaunchPListPathDesktop("/Library/LaunchAgents/..");
  EXPECT_FALSE(daemon.writeLaunchDaemonPropertyLists(false, false, m_Arguments, m_Output));
  EXPECT_EQ(access((m_Output + "/com.kestrix.kestrix.plist").c_str(), F_OK), 0);

  // A link planted where a list goes is not written through.
  HelperStringArguments fresh;
  symlink(victim.c_str(), (m_Output + "/com.kestrix.kestrix_service.plist").c_str());
  EXPECT_FALSE(daemon.writeLaunchDaemonPropertyLists(false, false, fresh, m_Output));
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  struct stat info
  {
  };
  ASSERT_EQ(stat(victim.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(LaunchdFixture, RightsNeedTheLockAndAFile)
{
  ZELIOTEST_IN_OWN_PROCESS();
  const std::string path = m_Output + "/locked.plist";
  WriteWholeFile(path, "x", 0600);
  const int holder = open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_FALSE(LaunchDaemon::setLaunchPlistRightsForFile(path));
  struct stat info
  {
  };
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  close(holder);
  if (getuid() == 0)
  {
    EXPECT_TRUE(LaunchDaemon::setLaunchPlistRightsForFile(path));
  }
  EXPECT_FALSE(LaunchDaemon::setLaunchPlistRightsForFile(m_Output + "/missing.plist"));
}

} // namespace LaunchdTestsDetail
