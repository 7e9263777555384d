#include "Platform/SessionState/LogindSessionState.h"
#include "Platform/SessionState/ScreenLockStateObserver.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/TestRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace SessionStateTestsDetail
{

class SessionStateLogind : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder = zeliotest::TestRoot();
    std::filesystem::create_directories(folder / "sessions");
    environment.Unset("XDG_SESSION_ID");
  }

  void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

  LogindSessionState State() const
  {
    return LogindSessionState((folder / "sessions").string(), (folder / "cgroup").string());
  }

  std::filesystem::path folder;
  zeliotest::EnvironmentGuard environment;
};

TEST_F(SessionStateLogind, ReadsLockAndActiveFromTheSessionFile)
{
  Write(folder / "sessions" / "7", "# comment\nUID=1000\nACTIVE=0\nLOCKED_HINT=1\nSTATE=online\n");
  const auto info = State().QuerySession("7");
  EXPECT_TRUE(info.known);
  EXPECT_TRUE(info.locked);
  EXPECT_FALSE(info.active);
  EXPECT_TRUE(info.reason.empty());
}

TEST_F(SessionStateLogind, FileWithoutLockHintIsUnlocked)
{
  Write(folder / "sessions" / "3", "ACTIVE=1\n");
  const auto info = State().QuerySession("3");
  EXPECT_TRUE(info.known);
  EXPECT_FALSE(info.locked);
  EXPECT_TRUE(info.active);
}

TEST_F(SessionStateLogind, FindsTheSessionThroughTheCgroup)
{
  Write(folder / "cgroup", "0::/user.slice/user-1000.slice/session-c4.scope\n");
  Write(folder / "sessions" / "c4", "LOCKED_HINT=yes\n");
  EXPECT_EQ("c4", State().FindSessionId());
  EXPECT_TRUE(State().Query().locked);
}

TEST_F(SessionStateLogind, EnvironmentSessionIdComesFirst)
{
  Write(folder / "cgroup", "0::/user.slice/session-2.scope\n");
  environment.Set("XDG_SESSION_ID", "5");
  EXPECT_EQ("5", State().FindSessionId());
}

TEST_F(SessionStateLogind, FallsBackToUnlockedWithAReason)
{
  // No cgroup file, no session file, and ids that would leave the sessions folder.
  EXPECT_FALSE(State().Query().known);
  EXPECT_FALSE(State().Query().reason.empty());
  Write(folder / "secret", "LOCKED_HINT=1\n");
  for (const std::string id : {"../secret", "", "9", "a/b"})
  {
    const auto info = State().QuerySession(id);
    EXPECT_FALSE(info.known) << id;
    EXPECT_FALSE(info.locked) << id;
    EXPECT_FALSE(info.reason.empty()) << id;
  }
  environment.Set("XDG_SESSION_ID", "../secret");
  EXPECT_EQ("", State().FindSessionId());
}

TEST(ScreenLockObserver, CallsBackOncePerRealChange)
{
  ScreenLockStateObserver observer;
  observer.setScreenLocked(false);
  std::vector<bool> calls;
  observer.setCallback([&calls](bool locked) { calls.push_back(locked); });
  observer.screenIsLockedNotification();
  observer.screenIsLockedNotification();
  EXPECT_TRUE(observer.screenLocked());
  observer.screenIsUnLockedNotification();
  observer.screenIsUnLockedNotification();
  EXPECT_EQ((std::vector<bool>{true, false}), calls);
}

TEST(ScreenLockObserver, ChangesWithoutCallbackAreKept)
{
  ScreenLockStateObserver observer;
  observer.screenIsLockedNotification();
  EXPECT_TRUE(observer.screenLocked());
  EXPECT_FALSE(observer.callback());
}

} // namespace SessionStateTestsDetail
