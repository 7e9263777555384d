#pragma once

// Host names, host:port texts and IP addresses, shared by the network, proxy, login, statistics
// and user-interface code. Texts are often outside input: nothing here throws, and a text that is
// not what a function expects gives false, 0, an empty result or the text unchanged. Texts are
// wide at the interface and UTF-8 towards boost.asio and the C library; a text that is not valid
// Unicode or holds a NUL character is never taken for an address.
//
// The blocking DNS lookup of this family, LookUpDNS, lives in Core/Helper/MasterServerSelection/LookUpDNS.h.

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kxhelper
{

// True when both are of one family and their first `prefix` bits agree (the prefix is taken as 16
// bits and limited to 32 or 128; 0 matches any address of the family).
bool IsAddressInNetwork(const boost::asio::ip::address& address, const boost::asio::ip::address& network,
                        unsigned int prefix);
// Private, loopback, link-local, unique-local or "this network" (0/8). IPv4 addresses written in
// IPv6 form count as IPv6.
bool IsPrivateOrSpecialAddress(const boost::asio::ip::address& address);
// False when the text is not an address.
bool IsPrivateOrSpecialAddress(const std::wstring& address);

// "example:443" -> "example"; "[fe80::1]:443" and "[fe80::1]" -> "fe80::1"; a bare IPv6 address
// -> its canonical text; "[host]:80" -> "[host]" (the inside is no IPv6 address).
std::wstring GetHostWithoutPort(const std::wstring& host);
// The decimal number (optional "+", 0 to 65535) after the last ":"; nothing when there is no
// colon or the rest is no such number.
std::optional<uint16_t> GetPort(const std::wstring& host);
// "[" + text + "]" for an IPv6 address, else the text unchanged.
std::string BracketIPv6(const std::string& host);
// "fe80::1", 443 -> "[fe80::1]:443"; "example", 80 -> "example:80".
std::wstring MakeHostAndPort(const std::wstring& host, uint16_t port);

// Dotted text of an IPv4 address given in host byte order.
std::wstring IPv4ToString(uint32_t address);
// The IPv4 address in host byte order; 0 when the text is no dotted IPv4 address.
uint32_t IPv4ToUInt(const std::wstring& text);
// IPv4 or IPv6; 0.0.0.0 when the text is no address.
boost::asio::ip::address ParseIPAddress(const std::wstring& text);

// The machine's IPv4 addresses (LocalIPVector) joined by ","; at most maxCount of them unless
// maxCount is 0.
std::wstring GetLocalIPAddressesText(unsigned int maxCount);
std::wstring GetLocalIPAddressesText(const std::vector<std::wstring>& addresses, unsigned int maxCount);

// A stand-in client number from the machine's first address outside 7.0.0.0/8 (the last one when
// all are inside; 0.0.0.0 when there is none): an IPv4 address in host byte order, the CRC-32C of
// the 16 bytes of an IPv6 address.
uint32_t GetLocalAddressId();
uint32_t GetLocalAddressId(const std::vector<std::wstring>& addresses);

// The machine's host name; empty (logged at level 300) when the system cannot give it.
std::wstring GetHostName();

} // namespace kxhelper
