#include "Platform/KXInstallation/KXSafeFile.h"
#include "Platform/KXInstallation/KXTask.h"
#include "Platform/KXLocale/KXLocale.h"
#include "Platform/KXPropertyList/KXPropertyList.h"
#include "Platform/KXSecurity/KXSecuritySession.h"
#include "Platform/KXSystemMonitoring/KXHardwareInfo.h"
#include "Platform/KXSystemMonitoring/KXSystemMonitoring.h"
#include "Platform/UserDefaults/KXUserDefaults.h"
#include "Platform/ZIVizorovodu/KXBundle.h"
#include "Platform/ZIVizorovodu/KXUserUtils.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace SystemFactsTestsDetail
{

std::string Root()
{
  return zeliotest::TestRoot();
}

void Write(const std::string& path, const std::string& contents, mode_t mode = 0644)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
  chmod(path.c_str(), mode);
}

std::string Read(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SystemFactsUsers, ConsoleUserFromTheSeatFile)
{
  const std::string seat = Root() + "/seat0";
  const std::pair<const char*, uid_t> cases[] = {
      {"# written by logind\nACTIVE=c2\nACTIVE_UID=1000\nACTIVE_GID=1000\n", 1000},
      {"ACTIVE_UID=0\n", 0},
      {"ACTIVE=c2\n", KXUserUtils_UnknownUID},
      {"ACTIVE_UID=\n", KXUserUtils_UnknownUID},
      {"ACTIVE_UID=12ab\n", KXUserUtils_UnknownUID},
      {"ACTIVE_UID=4294967295\n", KXUserUtils_UnknownUID},
      {"ACTIVE_UID=99999999999\n", KXUserUtils_UnknownUID},
      {"", KXUserUtils_UnknownUID},
  };
  for (const auto& c : cases)
  {
    Write(seat, c.first);
    EXPECT_EQ(getConsoleUIDFromSeatFile(seat), c.second) << c.first;
  }
  EXPECT_EQ(getConsoleUIDFromSeatFile(Root() + "/no-seat"), KXUserUtils_UnknownUID);
}

TEST(SystemFactsUsers, AdministratorGroups)
{
  EXPECT_TRUE(isUserInAdminGroup(0));
  EXPECT_FALSE(isUserInAdminGroup(3999999937u));
}

TEST(SystemFactsDefaults, ArgumentDomainAndBooleans)
{
  const KXUserDefaults defaults({"prog", "--filter=x", "-Module", "Host", "-RunAsAgent", "YES", "plain", "-Module",
                                 "Full", "-", "x", "--long", "y", "-Last"});
  EXPECT_EQ(defaults.stringForKey("Module"), std::optional<std::string>("Host"));
  EXPECT_TRUE(defaults.boolForKey("RunAsAgent"));
  EXPECT_FALSE(defaults.stringForKey("Last"));
  EXPECT_FALSE(defaults.stringForKey(""));
  EXPECT_FALSE(defaults.stringForKey("-long"));
  EXPECT_FALSE(defaults.stringForKey("-filter=x"));
  EXPECT_FALSE(defaults.boolForKey("Missing"));

  const std::pair<const char*, bool> values[] = {
      {"YES", true},  {"yes", true}, {"true", true}, {"T", true},  {"1", true},      {" +0009", true},
      {"-5", true},   {"NO", false}, {"no", false},  {"0", false}, {"", false},      {"false", false},
      {"000", false}, {"n", false},  {"  ", false},  {"Y", true},  {"\t\n y", true}, {"+-1", false},
  };
  for (const auto& v : values)
    EXPECT_EQ(KXUserDefaults::boolValue(v.first), v.second) << "'" << v.first << "'";
}

TEST(SystemFactsProcessor, NamesAndWidths)
{
  EXPECT_EQ(KXSystemMonitoring::processorNameFromCpuinfo("processor\t: 0\nvendor_id\t: AuthenticAMD\n"
                                                         "model name\t: AMD EPYC 7763 64-Core Processor\n"
                                                         "processor\t: 1\nmodel name\t: other\n"),
            "AMD EPYC 7763 64-Core Processor");
  EXPECT_EQ(KXSystemMonitoring::processorNameFromCpuinfo("Processor\t: ARMv7 Processor rev 4 (v7l)\n"
                                                         "Hardware\t: BCM2835\n"),
            "BCM2835");
  EXPECT_EQ(KXSystemMonitoring::processorNameFromCpuinfo("processor\t: 0\ncpu\t\t: POWER9 (raw)\n"), "POWER9 (raw)");
  EXPECT_EQ(KXSystemMonitoring::processorNameFromCpuinfo("processor\t: 0\nmodel name\t:\nBogoMIPS : 50\n"), "");
  EXPECT_EQ(KXSystemMonitoring::processorNameFromCpuinfo(""), "");

  for (const char* machine : {"x86_64", "aarch64", "ppc64le", "riscv64", "s390x", "mips64"})
    EXPECT_TRUE(KXSystemMonitoring::isMachine64Bit(machine)) << machine;
  for (const char* machine : {"i686", "armv7l", "i386", "riscv32", ""})
    EXPECT_FALSE(KXSystemMonitoring::isMachine64Bit(machine)) << machine;

  char* name = KXSystemMonitoring::getProcessorTypeName();
  const std::string expected = KXSystemMonitoring::processorNameFromCpuinfo(Read("/proc/cpuinfo"));
  EXPECT_EQ(name == nullptr, expected.empty());
  if (name != nullptr)
  {
    EXPECT_EQ(std::string(name), expected);
  }
  std::free(name);
}

TEST(SystemFactsHardware, BootDateAndItsDescription)
{
  EXPECT_EQ(KXHardwareInfo::bootDateFromProcStat("cpu  1 2 3\nctxt 9\nbtime 1709280900\nprocesses 5\n"),
            std::optional<std::time_t>(1709280900));
  EXPECT_FALSE(KXHardwareInfo::bootDateFromProcStat("cpu  1 2 3\n"));
  EXPECT_FALSE(KXHardwareInfo::bootDateFromProcStat("btime \n"));
  EXPECT_FALSE(KXHardwareInfo::bootDateFromProcStat("btime -5\n"));
  EXPECT_FALSE(KXHardwareInfo::bootDateFromProcStat("btime 99999999999999999999999\n"));
  EXPECT_EQ(KXHardwareInfo::dateDescription(0), "1970-01-01 00:00:00 +0000");
  EXPECT_EQ(KXHardwareInfo::dateDescription(1709280900), "2024-03-01 08:15:00 +0000");
  EXPECT_EQ(KXHardwareInfo::bootDate().has_value(), Read("/proc/stat").find("\nbtime ") != std::string::npos);
}

TEST(SystemFactsHardware, SerialNumberSourcesAndReasons)
{
  const std::string dmi = Root() + "/dmi";
  const std::string tree = Root() + "/tree";
  mkdir(dmi.c_str(), 0755);
  mkdir(tree.c_str(), 0755);
  std::string serial;
  std::string reason;

  EXPECT_FALSE(KXHardwareInfo::platformSerialNumberFrom(dmi, tree, serial, reason));
  EXPECT_THAT(reason, testing::HasSubstr(dmi + "/product_serial: No such file or directory"));
  EXPECT_THAT(reason, testing::HasSubstr(tree + "/serial-number: No such file or directory"));

  Write(tree + "/serial-number", std::string("10000000abcdef\0", 15));
  ASSERT_TRUE(KXHardwareInfo::platformSerialNumberFrom(dmi, tree, serial, reason));
  EXPECT_EQ(serial, "10000000abcdef");

  Write(dmi + "/product_serial", "C02XK0ABJG5J\n", 0400);
  ASSERT_TRUE(KXHardwareInfo::platformSerialNumberFrom(dmi, tree, serial, reason));
  EXPECT_EQ(serial, "C02XK0ABJG5J");

  // An empty serial is still the serial.
  Write(dmi + "/product_serial", "\n");
  ASSERT_TRUE(KXHardwareInfo::platformSerialNumberFrom(dmi, tree, serial, reason));
  EXPECT_EQ(serial, "");
}

TEST(SystemFactsLocale, RegionOfLocaleNames)
{
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "DE"}, {"de_DE@euro", "DE"}, {"en_US", "US"}, {"pt-BR", "BR"},    {"es_419.UTF-8", "419"},
      {"sr_Latn_RS", "RS"},  {"zh_Hans_CN", "CN"}, {"C", nullptr},  {"POSIX", nullptr}, {"C.UTF-8", nullptr},
      {"de", nullptr},       {"en_USA", nullptr},  {"", nullptr},   {"_DE", "DE"},
  };
  for (const auto& c : cases)
  {
    const std::optional<std::string> region = KXLocale::countryCode(c.first);
    if (c.second == nullptr)
      EXPECT_FALSE(region) << c.first;
    else
      EXPECT_EQ(region, std::optional<std::string>(c.second)) << c.first;
  }
}

TEST(SystemFactsSecurity, SessionIds)
{
  uint32_t id = 0;
  EXPECT_TRUE(KXSecuritySession::parseSessionId("4294967295\n", id));
  EXPECT_EQ(id, 0xFFFFFFFFu);
  EXPECT_TRUE(KXSecuritySession::parseSessionId("3", id));
  EXPECT_EQ(id, 3u);
  for (const char* bad : {"", "4294967296", "-1", "1 2", "x"})
    EXPECT_FALSE(KXSecuritySession::parseSessionId(bad, id)) << bad;

  const std::string own = Read("/proc/self/sessionid");
  uint32_t attributes = 0xFF;
  if (!KXSecuritySession::parseSessionId(own, id))
    GTEST_SKIP() << "no audit sessions";
  ASSERT_TRUE(KXSecuritySession::sessionGetInfo(KXSecuritySession::callerSecuritySession, attributes));
  EXPECT_EQ(attributes, id == KXSecuritySession::unsetSessionId ? KXSecuritySession::sessionIsRoot : 0u);
  EXPECT_FALSE(KXSecuritySession::sessionGetInfo(4000000001u, attributes));
}

TEST(SystemFactsBundle, AuxiliaryExecutablesInsideOnly)
{
  const std::string bundle = Root() + "/Bundle.app";
  mkdir(bundle.c_str(), 0755);
  mkdir((bundle + "/Helpers").c_str(), 0755);
  Write(bundle + "/Helpers/Tool", "#!/bin/sh\n", 0755);
  Write(Root() + "/Outside", "#!/bin/sh\n", 0755);
  const KXBundle folder(bundle + "//");
  EXPECT_EQ(folder.bundlePath(), bundle);
  EXPECT_EQ(folder.pathForAuxiliaryExecutable("Helpers/Tool"), bundle + "/Helpers/Tool");
  for (const char* name : {"Helpers", "Missing", "../Outside", "Helpers/../../Outside", "/bin/sh", "", ".."})
    EXPECT_EQ(folder.pathForAuxiliaryExecutable(name), "") << name;
  EXPECT_EQ(KXBundle(std::string()).pathForAuxiliaryExecutable("Tool"), "");
}

TEST(SystemFactsFiles, PathChecks)
{
  for (const char* good : {"/a", "/a/b.plist", "/tmp/x y/\xC3\xBC"})
    EXPECT_TRUE(KXSafeFile::isCleanAbsolutePath(good)) << good;
  for (const char* bad : {"", "/", "a/b", "/a/../b", "/a/./b", "/a//b", "/a/", "/..", "./a"})
    EXPECT_FALSE(KXSafeFile::isCleanAbsolutePath(bad)) << bad;
  EXPECT_FALSE(KXSafeFile::isCleanAbsolutePath(std::string("/a\0b", 4)));
  for (const char* good : {"a.plist", "..a", "a b"})
    EXPECT_TRUE(KXSafeFile::isPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "/a"})
    EXPECT_FALSE(KXSafeFile::isPlainFileName(bad)) << bad;
}

TEST(SystemFactsFiles, WritesNeverFollowLinksOrSecondNames)
{
  const std::string victim = Root() + "/victim";
  Write(victim, "keep");
  std::string reason;

  const std::string link = Root() + "/link";
  symlink(victim.c_str(), link.c_str());
  EXPECT_FALSE(KXSafeFile::writeFile(link, "evil", 0644, reason));
  EXPECT_FALSE(KXSafeFile::setOwnerAndMode(link, getuid(), getgid(), 0777, reason));
  const std::string hard = Root() + "/hard";
  ASSERT_EQ(::link(victim.c_str(), hard.c_str()), 0);
  EXPECT_FALSE(KXSafeFile::writeFile(hard, "evil", 0644, reason));
  EXPECT_THAT(reason, testing::HasSubstr("more than one name"));
  EXPECT_EQ(Read(victim), "keep");

  // The atomic write replaces the link itself.
  ASSERT_TRUE(KXSafeFile::writeFileAtomically(link, "new", 0640, false, 0, reason)) << reason;
  EXPECT_EQ(Read(victim), "keep");
  EXPECT_EQ(Read(link), "new");
  struct stat info
  {
  };
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const std::string plain = Root() + "/plain";
  ASSERT_TRUE(KXSafeFile::writeFile(plain, "longer contents", 0600, reason)) << reason;
  ASSERT_TRUE(KXSafeFile::writeFile(plain, "short", 0600, reason)) << reason;
  EXPECT_EQ(Read(plain), "short");
  EXPECT_FALSE(KXSafeFile::writeFileAtomically(Root() + "/missing/x", "x", 0644, false, 0, reason));
}

TEST(SystemFactsTask, ArgumentVectorLaunch)
{
  std::string reason;
  int status = -1;
  ASSERT_TRUE(KXTask::launch("/bin/sh", {"-c", "exit 3"}, true, reason, &status)) << reason;
  EXPECT_EQ(status, 3);

  // Arguments are never interpreted by a shell.
  const std::string marker = Root() + "/marker";
  ASSERT_TRUE(KXTask::launch("/bin/echo", {"$(touch " + marker + ")", ";", "touch", marker}, true, reason, &status));
  EXPECT_EQ(status, 0);
  EXPECT_NE(access(marker.c_str(), F_OK), 0);

  Write(Root() + "/not-executable", "#!/bin/sh\n", 0644);
  for (const std::string& tool :
       {std::string("sh"), std::string("bin/sh"), Root() + "/not-executable", Root(), Root() + "/missing"})
  {
    EXPECT_FALSE(KXTask::launch(tool, {}, true, reason)) << tool;
    EXPECT_FALSE(reason.empty());
  }
  EXPECT_FALSE(KXTask::launch("/bin/echo", {std::string("a\0b", 3)}, true, reason));
}

TEST(SystemFactsPropertyList, EntriesAndXml)
{
  KXPropertyList list;
  list.setStringArray("Empty", {});
  list.setBool("B", false);
  list.setString("A", "x");
  KXPropertyList more;
  more.setBool("B", true);
  list.addEntriesFrom(more);
  EXPECT_EQ(list.count(), 3u);
  EXPECT_TRUE(list.has("A"));
  EXPECT_EQ(list.valueForKey("Missing"), nullptr);
  EXPECT_EQ(std::get<bool>(*list.valueForKey("B")), true);
  std::string xml;
  std::string reason;
  ASSERT_TRUE(list.toXML(xml, reason));
  EXPECT_THAT(xml, testing::HasSubstr("<dict>\n\t<key>A</key>\n\t<string>x</string>\n\t<key>B</key>\n\t<true/>\n"
                                      "\t<key>Empty</key>\n\t<array/>\n</dict>\n</plist>\n"));
  list.setString("A", std::string("nul\0", 4));
  EXPECT_FALSE(list.toXML(xml, reason));
}

} // namespace SystemFactsTestsDetail
