#pragma once

// An IP address in the fixed 17-byte form of the connection statistics records: the family
// (2 for IPv4, 30 for IPv6) and 16 address bytes in network order, an IPv4 address followed by
// 12 zero bytes. The record is copied into statistics records as a whole.

#include <cstdint>

namespace boost
{
namespace asio
{
namespace ip
{
class address;
}
} // namespace asio
} // namespace boost

namespace kxencrypt
{

#pragma pack(push, 1)
struct RawAddressRecord
{
  uint8_t family;
  uint8_t address[16];
};
#pragma pack(pop)

static_assert(sizeof(RawAddressRecord) == 17, "RawAddressRecord is copied as 17 bytes");

constexpr uint8_t RawAddressFamilyIPv4 = 2;
constexpr uint8_t RawAddressFamilyIPv6 = 30;

RawAddressRecord ToRawAddressRecord(const boost::asio::ip::address& address);

} // namespace kxencrypt
