#pragma once

#include <array>
#include <cstdint>

namespace kxdadivor
{

// A snapshot of one connection (GetConnectionInfo).
struct ConnectionInfo
{
  // The address-family byte keeps the values of the record's original platform, not the
  // local socket constants (Linux's AF_INET6 is 10).
  static constexpr uint8_t FamilyIPv4 = 2;
  static constexpr uint8_t FamilyIPv6 = 30;

  uint64_t ConnectionID = 0;
  uint8_t ConnectionType = 0;
  uint64_t RemoteSessionID = 0;
  uint32_t SendQueueCount = 0;
  uint32_t SendQueueBytes = 0;
  uint64_t BytesReceived = 0;
  uint64_t BytesSent = 0;
  uint32_t ReceiveRate = 0;
  uint32_t SendRate = 0;
  // Family byte, then 16 address bytes of which IPv4 uses the first 4.
  uint8_t RemoteAddressFamily = 0;
  std::array<uint8_t, 16> RemoteAddress{};
  uint16_t LocalPort = 0;
  uint16_t RemotePort = 0;
  uint16_t Port = 0;
};

} // namespace kxdadivor
