#include "Platform/KXNetworkInterfaces/KXHardwareAddresses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace KXHardwareAddressesDetail
{
std::string FirstLine(const std::filesystem::path& path)
{
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}
} // namespace KXHardwareAddressesDetail

std::vector<std::pair<std::string, std::string>> KXHardwareAddresses::ethernetAddresses()
{
  return ethernetAddressesFrom("/sys/class/net");
}

std::vector<std::pair<std::string, std::string>>
KXHardwareAddresses::ethernetAddressesFrom(const std::string& netFolder)
{
  std::vector<std::pair<std::string, std::string>> result;
  std::error_code error;
  for (std::filesystem::directory_iterator it(netFolder, error), end; !error && it != end; it.increment(error))
  {
    const std::string type = KXHardwareAddressesDetail::FirstLine(it->path() / "type");
    const std::string address = KXHardwareAddressesDetail::FirstLine(it->path() / "address");
    // ARPHRD_ETHER is 1; loopback is 772.
    if (type != "1" || address.size() != 17 || address == "00:00:00:00:00:00")
      continue;
    result.emplace_back(it->path().filename().string(), address);
  }
  std::sort(result.begin(), result.end());
  return result;
}
