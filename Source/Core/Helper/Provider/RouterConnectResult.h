#pragma once

// Texts of the result code of the router's answer to a connect request, for the routing
// handler's log line.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kxhelper
{

// "CONNECT", "BLOCKED", "NOROUTE_..."; "Unknown result code: <code>" for a code without a text.
std::wstring RouterConnectResultText(uint32_t code);
void WriteRouterConnectResult(std::wostream& stream, uint32_t code);

} // namespace kxhelper
