#pragma once

// Session-change codes forwarded by the user interface (the values of the terminal-services
// session-change notifications).

namespace kxsystem
{

constexpr int SessionCodeLogon = 5;
constexpr int SessionCodeLogoff = 6;
constexpr int SessionCodeLock = 7;
constexpr int SessionCodeUnlock = 8;

int LogonStateToSessionCode(bool loggedOn);
int LockStateToSessionCode(bool locked);

} // namespace kxsystem
