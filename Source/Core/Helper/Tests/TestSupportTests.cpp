// The shared test helpers that every library's tests lean on: the environment guard, the
// per-test folders, tests in a process of their own, and the hex helpers.
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/Hex.h"
#include "TestSupport/OwnProcess.h"
#include "TestSupport/TestFolders.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

namespace TestSupportTestsDetail
{

namespace fs = std::filesystem;
using zeliotest::GetEnvironment;

TEST(EnvironmentGuard, PutsBackWhatItChangedAsItWasBeforeTheFirstChange)
{
  zeliotest::EnvironmentGuard outer;
  outer.Set("ZELIOTEST_SET", "before");
  outer.Unset("ZELIOTEST_UNSET");
  outer.Set("ZELIOTEST_EMPTY", "");
  {
    zeliotest::EnvironmentGuard guard;
    guard.Set("ZELIOTEST_SET", "first");
    guard.Set("ZELIOTEST_SET", "second");
    guard.Set("ZELIOTEST_UNSET", "now set");
    guard.Unset("ZELIOTEST_EMPTY");
    EXPECT_EQ(GetEnvironment("ZELIOTEST_SET"), "second");
    EXPECT_EQ(GetEnvironment("ZELIOTEST_UNSET"), "now set");
    EXPECT_EQ(GetEnvironment("ZELIOTEST_EMPTY"), std::nullopt);
  }
  EXPECT_EQ(GetEnvironment("ZELIOTEST_SET"), "before");
  EXPECT_EQ(GetEnvironment("ZELIOTEST_UNSET"), std::nullopt);
  // Set to the empty text is not the same as unset.
  EXPECT_EQ(GetEnvironment("ZELIOTEST_EMPTY"), "");
}

TEST(EnvironmentGuard, TimeZoneChangesReachTheCLibraryBothWays)
{
  const std::time_t summer = 1720000000; // 2024-07-03, daylight saving time in Berlin
  const auto hourIn = [summer] {
    std::tm local{};
    localtime_r(&summer, &local);
    return local.tm_hour;
  };
  zeliotest::EnvironmentGuard outer;
  outer.Set("TZ", "UTC");
  {
    zeliotest::EnvironmentGuard guard;
    guard.Set("TZ", "Europe/Berlin");
    EXPECT_EQ(hourIn(), 11);
  }
  EXPECT_EQ(hourIn(), 9);
}

// Each test starts in an empty folder of its own, with the XDG folders inside it: also when all
// tests run in one process.
void ExpectAFreshFolderOfItsOwn()
{
  static std::set<std::string> seen;
  const std::string root = zeliotest::TestRoot();
  EXPECT_TRUE(seen.insert(root).second) << root;
  for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "ZELIO_MACHINE_DIR"})
  {
    EXPECT_EQ(GetEnvironment(name), root + "/" + name);
    EXPECT_TRUE(fs::is_directory(root + "/" + name)) << name;
    EXPECT_TRUE(fs::is_empty(root + "/" + name)) << name;
  }
  std::ofstream(fs::path(root) / "XDG_STATE_HOME" / "written") << "by an earlier test";
}

TEST(TestFolders, FirstTestGetsAFreshFolder)
{
  ExpectAFreshFolderOfItsOwn();
}

TEST(TestFolders, SecondTestGetsAnotherFreshFolder)
{
  ExpectAFreshFolderOfItsOwn();
}

TEST(OwnProcess, TheBodyRunsAsTheOnlyTestOfItsProcess)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_EQ(zeliotest::TestFolders::StartedTests(), 1);
  // Asking again within the same test gives the same answer and starts nothing.
  EXPECT_TRUE(zeliotest::InOwnProcess());
}

TEST(HexHelpers, ReadVectorsAndWriteLowerCase)
{
  const std::vector<unsigned char> bytes = {0x00, 0x1f, 0xa0, 0xff};
  EXPECT_EQ(zeliotest::BytesFromHex("001fa0ff"), bytes);
  EXPECT_EQ(zeliotest::BytesFromHex("00 1F\nA0\tff "), bytes);
  EXPECT_EQ(zeliotest::BytesFromHex(""), std::vector<unsigned char>());
  EXPECT_EQ(zeliotest::ToHex(bytes), "001fa0ff");
  EXPECT_EQ(zeliotest::ToHex(std::string("\x01\xfe", 2)), "01fe");
  EXPECT_EQ(zeliotest::ToHex(zeliotest::TupleFromHex("c0ffee")), "c0ffee");
  EXPECT_EQ(zeliotest::ToHex(kxhelper::ByteArrayTuple()), "");

  // A typo in a vector fails instead of quietly shortening it.
  for (const char* bad : {"abc", "0g", "0x12", "12-34", "1 2 3"})
    EXPECT_THROW(zeliotest::BytesFromHex(bad), std::invalid_argument) << bad;
}

} // namespace TestSupportTestsDetail
