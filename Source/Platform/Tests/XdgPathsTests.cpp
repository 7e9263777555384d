#include "Platform/Paths/XdgPaths.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace XdgPathsTestsDetail
{

TEST(XdgPaths, HonoursAbsoluteVariablesAndFallsBackUnderHome)
{
  setenv("HOME", "/home/someone/", 1);
  setenv("XDG_STATE_HOME", "/var/state//", 1);
  EXPECT_EQ(xdgpaths::StateHome(), "/var/state");
  setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(xdgpaths::StateHome(), "/home/someone/.local/state");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(xdgpaths::ConfigHome(), "/home/someone/.config");
  EXPECT_EQ(xdgpaths::DataHome(), "/home/someone/.local/share");
  EXPECT_EQ(xdgpaths::CacheHome(), "/home/someone/.cache");
  unsetenv("ZELIO_MACHINE_DIR");
  EXPECT_EQ(xdgpaths::MachineDataDir(), "/var/lib");
}

} // namespace XdgPathsTestsDetail
