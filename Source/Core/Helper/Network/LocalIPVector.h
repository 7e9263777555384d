#pragma once

#include <string>
#include <vector>

struct KXInterfaceAddress;

namespace kxhelper
{

// The IPv4 address of every interface that is up and not the loopback, in the order the
// system lists them. Empty (and logged at level 300) when the interfaces cannot be listed.
std::vector<std::wstring> LocalIPVector();

// The selection LocalIPVector makes from a list of interface addresses.
std::vector<std::wstring> SelectLocalIPv4Addresses(const std::vector<KXInterfaceAddress>& addresses);

} // namespace kxhelper
