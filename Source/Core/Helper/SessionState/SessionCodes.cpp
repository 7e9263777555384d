#include "Core/Helper/SessionState/SessionCodes.h"

namespace kxsystem
{

int LogonStateToSessionCode(bool loggedOn)
{
  return loggedOn ? SessionCodeLogon : SessionCodeLogoff;
}

int LockStateToSessionCode(bool locked)
{
  return locked ? SessionCodeLock : SessionCodeUnlock;
}

} // namespace kxsystem
