#pragma once

#include <cstdint>
#include <string>

namespace kxhelper
{

// The master server's host name to connect to: the configured name when it is not empty and
// not ignored (nothing else changes then), otherwise the process-wide list's current entry.
// Callers pass the settings values "ClientID" and "Gatewayname" and false.
std::wstring GetMasterServerName(int32_t hint, const std::wstring& configuredName, bool ignoreConfiguredName);

// Reports that connecting to the current master server failed; moves to another entry.
void MarkMasterServerFailed();

} // namespace kxhelper
