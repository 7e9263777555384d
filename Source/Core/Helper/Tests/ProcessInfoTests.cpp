#include "Core/Helper/Clock/DateTimeText.h"
#include "Core/Helper/Network/LocalIPVector.h"
#include "Core/Helper/Process/GUIEnvironment.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Process/ProcessOSX.h"
#include "Platform/KXInstallation/KXTask.h"
#include "Platform/KXNetworkInterfaces/KXNetworkInterfaces.h"
#include "Platform/UserDefaults/KXUserDefaults.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace ProcessInfoTestsDetail
{

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

std::string Narrow(const std::wstring& text)
{
  return std::string(text.begin(), text.end());
}

// Whether the text has the shape: "d" stands for a digit, anything else for itself.
bool HasShape(const std::string& text, const std::string& shape)
{
  if (text.size() != shape.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
      return false;
  }
  return true;
}

TEST(ProcessInfoIdentity, OwnerProcessAndRoot)
{
  EXPECT_EQ(kxhelper::GetProcessOwnerUID(), getuid());
  EXPECT_EQ(kxhelper::GetCurrentProcessId(), getpid());
  EXPECT_EQ(kxhelper::IsProcessOwnerRootUser(), getuid() == 0);
  if (getuid() == 0)
  {
    EXPECT_TRUE(kxhelper::IsProcessOwnerInAdminGroup());
  }
  // No seat has an active user on a test machine without a login manager.
  if (access("/run/systemd/seats/seat0", F_OK) != 0)
  {
    EXPECT_EQ(kxhelper::GetConsoleUID(), 0xFFFFFFFFu);
    // Root, and root is not at the console.
    if (getuid() == 0)
    {
      EXPECT_TRUE(kxhelper::IsNotRootConsoleOwner());
    }
  }
}

TEST(ProcessInfoIdentity, UserNames)
{
  zeliotest::LogCapture capture;
  EXPECT_EQ(kxhelper::GetUserNameForUID(0), L"root");
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(kxhelper::GetUserNameForUID(3999999937u), L"unknown");
  EXPECT_THAT(capture.Texts(), testing::ElementsAre(L"uid unknown"));
  ASSERT_EQ(capture.Lines().size(), 1u);
}

TEST(ProcessInfoIdentity, RootSecuritySessionFollowsTheAuditSession)
{
  std::ifstream in("/proc/self/sessionid");
  unsigned long long own = 0;
  if (!(in >> own))
    GTEST_SKIP() << "the kernel keeps no audit sessions";
  // A process no login started is in the unset session, the root session.
  EXPECT_EQ(kxhelper::IsRootSecuritySession(0xFFFFFFFFu), own == 0xFFFFFFFFull);
  EXPECT_FALSE(kxhelper::IsRootSecuritySession(4000000001u));
}

TEST(ProcessInfoPlatform, Constants)
{
  EXPECT_EQ(kxhelper::GetPlatformName(), L"OSX");
  EXPECT_EQ(kxhelper::GetPlatformCode(), 4096u);
  EXPECT_FALSE(kxhelper::IsTerminalServerMode());
  EXPECT_EQ(kxhelper::GetScreenStreamVersionMask(), 127u);
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(Narrow(kxhelper::GetOSVersionString(4096)), std::string("OSX") + names.release + "i");
}

TEST(ProcessInfoProcess, HandleHoldsItsProcessId)
{
  kxhelper::ProcessOSX fresh;
  EXPECT_EQ(fresh.GetProcessId(), 0);
  const boost::shared_ptr<kxhelper::ProcessOSX> process = kxhelper::CreateProcessOSX(1, 2, 4711);
  EXPECT_EQ(process->GetProcessId(), 4711);
  try
  {
    process->ExtendedOperation();
    ADD_FAILURE() << "no exception";
  }
  catch (const std::logic_error& error)
  {
    EXPECT_STREQ(error.what(), "Not implemented");
  }
}

TEST(ProcessInfoArguments, ModuleAndAgentFromTheArgumentDomain)
{
  struct Case
  {
    std::vector<std::string> arguments;
    int module;
    bool agent;
  } cases[] = {
      {{"prog", "-Module", "Full"}, 1, false},
      {{"prog", "-Module", "Host", "-RunAsAgent", "YES"}, 4, true},
      {{"prog", "-Module", "TC"}, 2, false},
      {{"prog", "-Module", "TL", "-RunAsAgent", "NO"}, 10, false},
      {{"prog", "-Module", "Nimbo", "-RunAsAgent", "1"}, 28, true},
      {{"prog", "-Module", "full"}, 0, false},
      {{"prog", "-Module", "Hosts"}, 0, false},
      {{"prog", "-Module"}, 0, false},
      {{"prog"}, 0, false},
      {{"prog", "Module", "Host", "RunAsAgent", "YES"}, 0, false},
  };
  for (const Case& c : cases)
  {
    const KXUserDefaults defaults(c.arguments);
    EXPECT_EQ(kxhelper::GUIEnvironment::moduleFromArguments(defaults), c.module) << c.arguments.size();
    EXPECT_EQ(kxhelper::GUIEnvironment::isAgent(defaults), c.agent) << c.arguments.size();
  }
}

// Runs in a child started by the next test: it reports what its own command line says.
TEST(ProcessInfoChild, ReportsItsArguments)
{
  if (std::getenv("ZELIO_PROCESSINFO_CHILD") == nullptr)
    GTEST_SKIP() << "only as the child of ProcessInfoArguments.StartedProcessReadsItsCommandLine";
  EXPECT_EQ(kxhelper::GUIEnvironment::moduleFromArguments(), 4);
  EXPECT_TRUE(kxhelper::IsAgent());
}

TEST(ProcessInfoArguments, StartedProcessReadsItsCommandLine)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("ZELIO_PROCESSINFO_CHILD", "1");
  std::string reason;
  int status = -1;
  ASSERT_TRUE(
      KXTask::launch("/proc/self/exe",
                     {"--gtest_filter=ProcessInfoChild.ReportsItsArguments", "-Module", "Host", "-RunAsAgent", "YES"},
                     true, reason, &status))
      << reason;
  EXPECT_EQ(status, 0);
  // This process was started without them.
  EXPECT_EQ(kxhelper::GUIEnvironment::moduleFromArguments(), 0);
  EXPECT_FALSE(kxhelper::IsAgent());
}

TEST(ProcessInfoTime, CurrentTimeTexts)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("TZ", "UTC");
  const std::time_t before = std::time(nullptr);
  const std::string shortText = Narrow(kxhelper::GetCurrentTimeText(true));
  const std::string longText = Narrow(kxhelper::GetCurrentTimeText(false));
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(HasShape(shortText, "dd/dd dd:dd:dd.ddd")) << shortText;
  EXPECT_TRUE(HasShape(longText, "dddd/dd/dd dd:dd:dd.ddd")) << longText;
  // The date of either end: the texts may be taken on both sides of midnight.
  const auto dateOf = [](std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    char date[16];
    std::strftime(date, sizeof date, "%Y/%m/%d", &parts);
    return std::string(date);
  };
  EXPECT_THAT(longText.substr(0, 10), testing::AnyOf(dateOf(before), dateOf(after)));
  EXPECT_THAT(shortText.substr(0, 5), testing::AnyOf(dateOf(before).substr(5), dateOf(after).substr(5)));
}

TEST(ProcessInfoTime, TimeZoneTexts)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("TZ", "Europe/Berlin");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string abbreviation = local.tm_zone;
  ASSERT_TRUE(abbreviation == "CET" || abbreviation == "CEST") << abbreviation;
  EXPECT_EQ(Narrow(kxhelper::GetTimeZoneText(false)), " (" + abbreviation + ")");
  EXPECT_EQ(Narrow(kxhelper::GetTimeZoneText(true)), "Europe/Berlin (" + abbreviation + ")");
  environment.Set("TZ", ":UTC");
  EXPECT_EQ(Narrow(kxhelper::GetTimeZoneText(false)), " (UTC)");
}

TEST(ProcessInfoTime, FormatDateTimeByPatternAndMediumStyle)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("TZ", "UTC");
  struct Case
  {
    const char* time;
    std::optional<std::wstring> format;
    const wchar_t* expected;
  } cases[] = {
      {"2024-03-01 12:00:00.999", std::wstring(L"HH:mm:ss"), L"12:00:00"},
      {"2024-03-01 12:00:00.999", std::wstring(L"HH:mm:ss.SSS"), L"12:00:00.000"},
      {"2024-03-01 08:15:07", std::nullopt, L"Mar 1, 2024"},
      {"2024-03-01 08:15:07", std::wstring(L"yyyy-MM-dd'T'HH:mm:ss"), L"2024-03-01T08:15:07"},
      {"2024-03-01 20:05:07", std::wstring(L"EEE, d MMM yy h:mm a"), L"Fri, 1 Mar 24 8:05 PM"},
      {"2024-03-01 00:05:07", std::wstring(L"EEEE d MMMM, hh 'o''clock' K k"), L"Friday 1 March, 12 o'clock 0 24"},
      {"2024-03-01 08:15:07", std::wstring(L"''yyyy'' Z ZZZZZ zzzz"), L"'2024' +0000 Z UTC"},
      {"1969-12-31 23:59:59.5", std::wstring(L"yyyy-MM-dd HH:mm:ss"), L"1969-12-31 23:59:59"},
      {"2000-12-31 23:59:59.5", std::wstring(L"yyyy-MM-dd HH:mm:ss"), L"2000-12-31 23:59:59"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxhelper::FormatDateTime(time_from_string(c.time), c.format, true), c.expected) << c.time;

  environment.Set("TZ", "America/New_York");
  EXPECT_EQ(kxhelper::FormatDateTime(time_from_string("2024-07-01 12:00:00"), std::wstring(L"HH:mm z"), false),
            L"08:00 EDT");
  EXPECT_EQ(kxhelper::FormatDateTime(ptime(boost::posix_time::not_a_date_time), std::nullopt, true), L"");
}

TEST(ProcessInfoAddresses, SelectsUpNonLoopbackIPv4InOrder)
{
  auto entry = [](const char* name, bool up, bool loopback, bool ipv4, const char* address) {
    KXInterfaceAddress item;
    item.name = name;
    item.up = up;
    item.loopback = loopback;
    item.ipv4 = ipv4;
    item.address = address;
    return item;
  };
  const std::vector<KXInterfaceAddress> list = {
      entry("lo", true, true, true, "127.0.0.1"),   entry("eth0", true, false, true, "192.0.2.2"),
      entry("eth0", true, false, false, "fd00::2"), entry("eth1", false, false, true, "198.51.100.7"),
      entry("wlan0", true, false, false, ""),       entry("wlan0", true, false, true, "203.0.113.9"),
  };
  EXPECT_THAT(kxhelper::SelectLocalIPv4Addresses(list), testing::ElementsAre(L"192.0.2.2", L"203.0.113.9"));
}

TEST(ProcessInfoAddresses, OnlyLoopbackUpGivesNoAddress)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    // A network namespace of its own holds only the loopback interface; bring it up.
    if (unshare(CLONE_NEWNET) != 0)
      _exit(77);
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (sock < 0 || ioctl(sock, SIOCGIFFLAGS, &request) != 0)
      _exit(3);
    request.ifr_flags |= IFF_UP;
    if (ioctl(sock, SIOCSIFFLAGS, &request) != 0)
      _exit(4);
    std::vector<KXInterfaceAddress> all;
    int error = 0;
    if (!KXNetworkInterfaces::interfaceAddresses(all, error))
      _exit(5);
    bool loopbackUp = false;
    for (const KXInterfaceAddress& item : all)
      loopbackUp |= item.loopback && item.up && item.address == "127.0.0.1";
    if (!loopbackUp)
      _exit(6);
    _exit(kxhelper::LocalIPVector().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no permission for a network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace ProcessInfoTestsDetail
