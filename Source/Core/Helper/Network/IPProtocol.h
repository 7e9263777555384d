#pragma once

#include <cstdint>

namespace kxhelper
{

// The address family a socket was asked for. Other values may arrive from callers and settings;
// users treat every value but IPv6 as IPv4.
enum IPProtocol : int32_t
{
  IPProtocolIPv4 = 1,
  IPProtocolIPv6 = 2,
};

} // namespace kxhelper
