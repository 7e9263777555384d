#include "Platform/Paths/XdgPaths.h"
#include "TestSupport/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace XdgPathsTestsDetail
{

TEST(XdgPaths, HonoursAbsoluteVariablesAndFallsBackUnderHome)
{
  zeliotest::EnvironmentGuard environment;
  environment.Set("HOME", "/home/someone/");
  environment.Set("XDG_STATE_HOME", "/var/state//");
  EXPECT_EQ(xdgpaths::StateHome(), "/var/state");
  environment.Set("XDG_STATE_HOME", "relative/state");
  EXPECT_EQ(xdgpaths::StateHome(), "/home/someone/.local/state");
  environment.Unset("XDG_CONFIG_HOME");
  environment.Unset("XDG_DATA_HOME");
  environment.Unset("XDG_CACHE_HOME");
  EXPECT_EQ(xdgpaths::ConfigHome(), "/home/someone/.config");
  EXPECT_EQ(xdgpaths::DataHome(), "/home/someone/.local/share");
  EXPECT_EQ(xdgpaths::CacheHome(), "/home/someone/.cache");
  environment.Unset("ZELIO_MACHINE_DIR");
  EXPECT_EQ(xdgpaths::MachineDataDir(), "/var/lib");
}

TEST(XdgPaths, RootAsAFolderAndHomeFromTheUserDatabase)
{
  zeliotest::EnvironmentGuard environment;
  // A bare "/" is no state folder; a home of "/" (a service account) gives no double slash.
  environment.Set("XDG_STATE_HOME", "/");
  environment.Set("HOME", "/");
  EXPECT_EQ(xdgpaths::StateHome(), "/.local/state");
  EXPECT_EQ(xdgpaths::HomeDir(), "/");

  // Without an absolute HOME the owner's entry in the user database counts.
  environment.Unset("XDG_STATE_HOME");
  environment.Set("HOME", "relative");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(xdgpaths::HomeDir(), entry->pw_dir);
  environment.Unset("HOME");
  EXPECT_EQ(xdgpaths::HomeDir(), entry->pw_dir);
}

} // namespace XdgPathsTestsDetail
