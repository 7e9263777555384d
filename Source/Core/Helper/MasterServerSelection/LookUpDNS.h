#pragma once

#include <string>

namespace kxhelper
{

// The first IPv4 address of a host name as text; empty (logged at level 300) when the name
// does not resolve. Blocks for as long as the resolver needs.
std::wstring LookUpDNS(const std::wstring& hostName);

} // namespace kxhelper
