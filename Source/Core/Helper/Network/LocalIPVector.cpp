#include "Core/Helper/Network/LocalIPVector.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXNetworkInterfaces/KXNetworkInterfaces.h"

namespace kxhelper
{

std::vector<std::wstring> SelectLocalIPv4Addresses(const std::vector<KXInterfaceAddress>& addresses)
{
  std::vector<std::wstring> result;
  for (const KXInterfaceAddress& entry : addresses)
  {
    if (entry.ipv4 && entry.up && !entry.loopback && !entry.address.empty())
      result.push_back(kxstd::Utf8ToWString(entry.address));
  }
  return result;
}

std::vector<std::wstring> LocalIPVector()
{
  std::vector<KXInterfaceAddress> addresses;
  int error = 0;
  if (!KXNetworkInterfaces::interfaceAddresses(addresses, error))
  {
    LogF(300, L"LocalIPVector: getifaddrs failed with error %1%", error);
    return {};
  }
  return SelectLocalIPv4Addresses(addresses);
}

} // namespace kxhelper
