#include "Core/Helper/Branding/Brand.h"
#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Logging/KXLogging.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/Loggers.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXLogging/KXLogJournal.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace LoggingFilesTestsDetail
{

namespace fs = std::filesystem;

// The state folder the test main gives each test.
std::string StateHome()
{
  return zeliotest::TestRoot() + "/XDG_STATE_HOME";
}

std::vector<std::string> ReadLines(const fs::path& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// The part of a log-file line after its "YYYY-MM-DD hh:mm:ss.mmm" time.
std::string AfterTime(const std::string& line)
{
  return line.size() > 23 ? line.substr(23) : "<short line: " + line + ">";
}

TEST(LoggingDirectory, UsesTheStateFolderAndTheEditionName)
{
  ZELIOTEST_IN_OWN_PROCESS(); // sets the edition
  zeliotest::EnvironmentGuard environment;
  EXPECT_EQ(kxhelper::GetLogDirectory(), kxstd::Utf8ToWString(StateHome()) + L"/Kestrix/");
  EXPECT_EQ(KXLogging::sharedInstance().logDirectory(), StateHome() + "/Kestrix/");

  ASSERT_TRUE(kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition));
  environment.Set("XDG_STATE_HOME", "/tmp/state/");
  EXPECT_EQ(kxhelper::GetLogDirectory(), L"/tmp/state/Zelio/");

  // A relative value or a bare "/" is not a state folder: the one under $HOME is used.
  environment.Set("HOME", "/somewhere/else");
  for (const char* unusable : {"state", "/"})
  {
    environment.Set("XDG_STATE_HOME", unusable);
    EXPECT_EQ(kxhelper::GetLogDirectory(), L"/somewhere/else/.local/state/Zelio/") << unusable;
  }
  environment.Unset("XDG_STATE_HOME");
  EXPECT_EQ(kxhelper::GetLogDirectory(), L"/somewhere/else/.local/state/Zelio/");

  // Without $HOME, the owner's home from the user database.
  environment.Unset("HOME");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(kxhelper::GetLogDirectory(), kxstd::Utf8ToWString(entry->pw_dir) + L"/.local/state/Zelio/");
}

TEST(LoggingDirectory, EmptyForAnOwnerWithoutUserEntryAndNoFilesAreWritten)
{
  if (getuid() != 0)
    GTEST_SKIP() << "needs root to run as a user without an entry";
  uid_t unknown = 54321;
  while (getpwuid(unknown) != nullptr)
    ++unknown;
  const fs::path workingFolder = fs::path(zeliotest::TestRoot()) / "cwd";
  fs::create_directories(workingFolder);
  fs::permissions(workingFolder, fs::perms::all);
  EXPECT_EXIT(
      {
        kxhelper::InitializeLoggers(L"G");
        // The death test's own process: nothing to restore.
        unsetenv("XDG_STATE_HOME");
        unsetenv("HOME");
        if (chdir(workingFolder.c_str()) != 0 || setuid(unknown) != 0)
          std::_Exit(2);
        if (!kxhelper::GetLogDirectory().empty())
          std::_Exit(3);
        try
        {
          kxhelper::GenerateLogFiles();
          std::_Exit(4);
        }
        catch (const kxstd::CException&)
        {
        }
        std::_Exit(fs::is_empty(workingFolder) ? 0 : 5);
      },
      testing::ExitedWithCode(0), "");
}

TEST(LoggingFiles, GeneratesEveryFileWithPrefixesUnderTheBrandingNames)
{
  ZELIOTEST_IN_OWN_PROCESS(); // sets the brand, the edition and the loggers
  kxhelper::SetUpBrand(L"Zelio", 15, false);
  kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition);
  kxhelper::InitializeLoggers(L"G");
  kxhelper::SetLogLevel(0);
  kxhelper::Log(L"Info line", 100);
  kxhelper::Log(L"Debug line", 50);
  kxhelper::Log(L"Warning line", 200);
  kxhelper::Log(L"Critical line", 400);
  kxhelper::WriteToLogger(100, L"Message only", true);
  kxhelper::LogIncomingConnection(L"Incoming from 1 2 3");
  kxhelper::LogOutgoingConnection(L"Outgoing to 4 5 6");
  kxhelper::LogFileBox(300, L"File box failed");

  const std::wstring mainPath = kxhelper::GenerateLogFiles();
  const fs::path folder = StateHome() + "/Zelio";
  EXPECT_EQ(mainPath, kxstd::Utf8ToWString((folder / "Zelio_15_Logfile.log").string()));

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, testing::UnorderedElementsAre(
                         "Zelio_15_Logfile.log", "Monitoring_Logfile.log", "EndpointProtection_Logfile.log",
                         "Connections_incoming.txt", "Connections.txt", "Zelio_15_Logfile_FileTransfer.log",
                         "Zelio_15_Logfile_Clipboard.log", "Zelio_15_Logfile_CloudStorage.log",
                         "Zelio_15_Logfile_FileBox.log", "Zelio_15_Logfile_SendFile.log"));

  const auto main = ReadLines(folder / "Zelio_15_Logfile.log");
  ASSERT_EQ(main.size(), 5u);
  EXPECT_EQ(AfterTime(main[0]), " G     Info line");
  EXPECT_EQ(AfterTime(main[1]), " G ++  Debug line");
  EXPECT_EQ(AfterTime(main[2]), " G !   Warning line");
  EXPECT_EQ(AfterTime(main[3]), " G !!! Critical line");
  EXPECT_EQ(main[4], "Message only");

  const auto incoming = ReadLines(folder / "Connections_incoming.txt");
  ASSERT_EQ(incoming.size(), 1u);
  EXPECT_EQ(AfterTime(incoming[0]), "     Incoming from 1 2 3");
  const auto outgoing = ReadLines(folder / "Connections.txt");
  ASSERT_EQ(outgoing.size(), 1u);
  EXPECT_EQ(AfterTime(outgoing[0]), "     Outgoing to 4 5 6");
  const auto fileBox = ReadLines(folder / "Zelio_15_Logfile_FileBox.log");
  ASSERT_EQ(fileBox.size(), 1u);
  EXPECT_EQ(AfterTime(fileBox[0]), " G !!  File box failed");
  EXPECT_TRUE(ReadLines(folder / "Zelio_15_Logfile_Clipboard.log").empty());

  // A second generation replaces the files with the journal's current content.
  kxhelper::Log(L"Later line", 300);
  kxhelper::GenerateLogFiles();
  const auto again = ReadLines(folder / "Zelio_15_Logfile.log");
  ASSERT_EQ(again.size(), 6u);
  EXPECT_EQ(AfterTime(again[5]), " G !!  Later line");
}

// The journal and the log files made from it follow the one rule for the state folder: with
// nothing but $HOME to go by, both land under $HOME/.local/state.
TEST(LoggingFiles, JournalAndGeneratedFilesShareTheStateFolderUnderHome)
{
  ZELIOTEST_IN_OWN_PROCESS(); // journals are made once per process, where the state folder is then
  zeliotest::EnvironmentGuard environment;
  const fs::path home = fs::path(zeliotest::TestRoot()) / "home";
  environment.Set("HOME", home.string());
  environment.Unset("XDG_STATE_HOME");
  const fs::path state = home / ".local" / "state";

  kxhelper::InitializeLoggers(L"G");
  kxhelper::SetLogLevel(0);
  kxhelper::Log(L"Under home", 100);
  const fs::path mainPath = kxstd::WStringToUtf8(kxhelper::GenerateLogFiles());

  EXPECT_EQ(mainPath.parent_path(), state / "Kestrix");
  const auto lines = ReadLines(mainPath);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(AfterTime(lines[0]), " G     Under home");
  const fs::path journal = KXLogJournal::forFacility(KXBranding::logAslFacility())->path();
  EXPECT_EQ(journal.parent_path(), state / "KXLogging");
  EXPECT_TRUE(fs::exists(journal));
  // Nothing went to the state folder the test main had set.
  EXPECT_TRUE(fs::is_empty(StateHome()));
}

} // namespace LoggingFilesTestsDetail
