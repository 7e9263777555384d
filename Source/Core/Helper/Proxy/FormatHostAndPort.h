#pragma once

#include <cstdint>
#include <string>

namespace kxhelper
{

// "host:port", with the host in brackets when it is an IPv6 address ([::1]:8080).
std::wstring FormatHostAndPort(const std::wstring& host, uint16_t port);

} // namespace kxhelper
