#pragma once

#include <cstdint>
#include <string>

namespace kxdadivor
{

// The protocol that selects a connection class (10 has no name).
enum class ConnectionProtocol : uint32_t
{
  Unknown = 0,
  Tcp = 1,
  Http = 2,
  FlashPolicy = 3,
  Port443 = 4,
  RouterMaster = 5,
  RouterMasterSsl = 6,
  UDP = 7,
  HttpFast = 8,
  HttpMetrics = 9,
  WebApi = 11,
};

// The name of a protocol; any other value as its decimal number.
std::wstring ProtocolToString(uint32_t protocol);
uint16_t GetDefaultPortOfProtocol(uint32_t protocol);
ConnectionProtocol GetProtocolOfPort(uint16_t port);

} // namespace kxdadivor
