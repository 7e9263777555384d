#pragma once

#include <cstdint>
#include <string>

// Facts about the process, its owner and the platform.

namespace kxhelper
{

// User ids; 0xFFFFFFFF (-1) stands for unknown.
uint32_t GetProcessOwnerUID();
uint32_t GetConsoleUID();
// The account name of the user id; "unknown" (logged as "uid unknown" at level 200) when the
// password database has no entry.
std::wstring GetUserNameForUID(uint32_t uid);
bool IsProcessOwnerRootUser();
bool IsProcessOwnerInAdminGroup();
int32_t GetCurrentProcessId();
// Whether the process was started as the per-user agent ("-RunAsAgent YES").
bool IsAgent();
// Whether the security session (0xFFFFFFFF: the caller's own) is the root session; false when
// the session cannot be asked about.
bool IsRootSecuritySession(uint32_t securitySessionId);
// True for a process not owned by root; for a root process, true when root is not at the
// console.
bool IsNotRootConsoleOwner();

// Platform constants that texts and commands carry.
std::wstring GetPlatformName();        // "OSX"
uint32_t GetPlatformCode();            // 4096
bool IsTerminalServerMode();           // false
uint32_t GetScreenStreamVersionMask(); // 127: versions 0-6 of the screen streams

// "OSX" + the operating system's version text + "i"; the platform code is not used.
std::wstring GetOSVersionString(uint32_t platformCode = 0);

} // namespace kxhelper
