#pragma once

#include <string>
#include <vector>

// One address of a network interface, as getifaddrs lists it.
struct KXInterfaceAddress
{
  std::string name;
  bool up = false;
  bool loopback = false;
  bool ipv4 = false;   // an AF_INET address
  std::string address; // its text (inet_ntop); empty for entries without an IPv4/IPv6 address
};

class KXNetworkInterfaces
{
public:
  // Every entry of getifaddrs in its order. On failure returns false with the errno value.
  static bool interfaceAddresses(std::vector<KXInterfaceAddress>& addresses, int& error);
};
