#pragma once

#include <string>
#include <utility>
#include <vector>

// The hardware addresses of the machine's Ethernet-type interfaces, as the kernel lists them in
// /sys/class/net. Stands in for the network-interface properties of the macOS device registry.
class KXHardwareAddresses
{
public:
  // (interface name, address text "aa:bb:cc:dd:ee:ff") sorted by name; loopback, virtual
  // all-zero and non-Ethernet interfaces are left out.
  static std::vector<std::pair<std::string, std::string>> ethernetAddresses();
  static std::vector<std::pair<std::string, std::string>> ethernetAddressesFrom(const std::string& netFolder);
};
