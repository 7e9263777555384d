#include "Core/Helper/SessionState/IOSSessionObject.h"
#include "Core/Helper/SessionState/OSSessionStateOSX.h"
#include "Core/Helper/SessionState/PlatformDescriptor.h"
#include "Core/Helper/SessionState/RestoreSessionSettings.h"
#include "Core/Helper/SessionState/SessionCodes.h"
#include "Core/Helper/Settings/Settings.h"
#include "TestSupport/EnvironmentGuard.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace SessionStateTestsCore
{

TEST(SessionStateCodes, MapFlagsToSessionChangeCodes)
{
  EXPECT_EQ(5, kxsystem::LogonStateToSessionCode(true));
  EXPECT_EQ(6, kxsystem::LogonStateToSessionCode(false));
  EXPECT_EQ(7, kxsystem::LockStateToSessionCode(true));
  EXPECT_EQ(8, kxsystem::LockStateToSessionCode(false));
}

TEST(SessionStateOS, OrdinaryUserIsLoggedOnAndUnreadableSessionIsUnlocked)
{
  auto state = kxsystem::CreateOSSessionState();
  ASSERT_TRUE(state);
  if (getuid() != 0)
  {
    EXPECT_TRUE(state->IsUserLoggedOn());
  }
  // A session id with no file behind it: the fallback is unlocked.
  zeliotest::LogCapture capture;
  zeliotest::EnvironmentGuard environment;
  environment.Set("XDG_SESSION_ID", "zelio-no-such-session");
  EXPECT_FALSE(state->IsScreenLocked());
  EXPECT_TRUE(capture.ContainsSubstring(L"OSSessionStateOSX::IsScreenLocked: session state unknown ("));
}

TEST(SessionStatePlatformDescriptor, IsOneByteOfValueTwo)
{
  kxsystem::PlatformDescriptor descriptor;
  kxsystem::GetPlatformDescriptor(descriptor);
  EXPECT_EQ(2, descriptor.value);
  const auto bytes = kxsystem::PlatformDescriptorToByteArray(descriptor);
  ASSERT_EQ(1u, bytes.get<0>());
  EXPECT_EQ(2, bytes.get<1>()[0]);
}

TEST(SessionStateObject, FactoryYieldsNothing)
{
  int calls = 0;
  for (uint32_t id : {0u, 1u, 0xFFFFFFFFu})
  {
    EXPECT_FALSE(kxsystem::CreateOSSessionObject(id, {}));
    EXPECT_FALSE(kxsystem::CreateOSSessionObject(id, [&calls](int) { ++calls; }));
  }
  EXPECT_EQ(0, calls);
}

TEST(SessionStateRestoreSettings, RegistersTheTwelveKeysWithDefaultsAndFlags)
{
  kxhelper::Settings settings(L"client", 0x1);
  kxsystem::RegisterRestoreSessionSettings(settings);
  struct Expected
  {
    const wchar_t* key;
    kxhelper::PropertyFlags flags;
  };
  const Expected table[] = {
      {L"Restore_Session_Do_Notify", 0x240001109ULL},
      {L"Restore_Session_Notify_ID", 0x240001109ULL},
      {L"Restore_Session_Token", 0x240001109ULL},
      {L"Restore_Session_Token_Time", 0x840001109ULL},
      {L"Restore_Session_Own_TS_ID", 0x240001109ULL},
      {L"Restore_Session_WinSession_Id", 0x240001109ULL},
      {L"Restore_Session_InstantSupport_Id", 0x240000109ULL},
      {L"Restore_Session_Customer_Satisfaction_Id", 0x840000109ULL},
      {L"Reboot_Autostart_Set", 0x240001109ULL},
      {L"Reboot_Desktop_Filename", 0x840001109ULL},
      {L"Reboot_Undo_Flags", 0x240001109ULL},
      {L"LastLogoffTime", 0x240000109ULL},
  };
  for (const auto& row : table)
  {
    EXPECT_TRUE(settings.HasProperty(row.key)) << row.key;
    EXPECT_EQ(row.flags, settings.GetPropertyFlags(row.key)) << row.key;
  }
  EXPECT_EQ(-1, settings.GetInt(std::wstring(L"Restore_Session_WinSession_Id")));
  EXPECT_EQ(L"", settings.GetString(L"Restore_Session_Token_Time"));
  EXPECT_EQ(0, settings.GetInt(std::wstring(L"LastLogoffTime")));
}

} // namespace SessionStateTestsCore
