#include "Core/Helper/SessionState/OSSessionStateOSX.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Platform/SessionState/ScreenLockStateObserver.h"
#include "Platform/ZIVizorovodu/KXUserUtils.h"

namespace kxsystem
{

bool OSSessionStateOSX::IsScreenLocked()
{
  std::string reason;
  const bool locked = ScreenLockStateObserver::queryCGSessionScreenLocked(&reason);
  if (!reason.empty() && kxhelper::GetLogLevel() <= 100)
  {
    kxhelper::LogF(100,
                   L"OSSessionStateOSX::IsScreenLocked: session state unknown (%1%), taking unlocked, console user",
                   std::wstring(reason.begin(), reason.end()));
  }
  return locked;
}

bool OSSessionStateOSX::IsUserLoggedOn()
{
  // Only when root owns the process and the console is nobody is logged on.
  return !(isProcessOwnerRootUser() && isProcessOwnerConsoleUser());
}

std::unique_ptr<IOSSessionState> CreateOSSessionState()
{
  return std::make_unique<OSSessionStateOSX>();
}

} // namespace kxsystem
