#include "Platform/KXNetworkInterfaces/KXNetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>

bool KXNetworkInterfaces::interfaceAddresses(std::vector<KXInterfaceAddress>& addresses, int& error)
{
  addresses.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
  {
    error = errno;
    return false;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
  {
    KXInterfaceAddress item;
    item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    item.up = (entry->ifa_flags & IFF_UP) != 0;
    item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    if (entry->ifa_addr != nullptr)
    {
      char buffer[64] = {};
      if (entry->ifa_addr->sa_family == AF_INET)
      {
        item.ipv4 = true;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer) != nullptr)
          item.address = buffer;
      }
      else if (entry->ifa_addr->sa_family == AF_INET6)
      {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
        if (inet_ntop(AF_INET6, &address->sin6_addr, buffer, sizeof buffer) != nullptr)
          item.address = buffer;
      }
    }
    addresses.push_back(item);
  }
  freeifaddrs(list);
  error = 0;
  return true;
}
