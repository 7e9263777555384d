#include "Core/Helper/MasterServerSelection/LookUpDNS.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace kxhelper
{

std::wstring LookUpDNS(const std::wstring& hostName)
{
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* results = nullptr;
  const int error = getaddrinfo(kxstd::WStringToUtf8(hostName).c_str(), nullptr, &hints, &results);
  if (error != 0 || results == nullptr)
  {
    if (GetLogLevel() <= 300)
      Log(L"LookUpDNS failed for " + hostName + L", socket error = " + std::to_wstring(error), 300);
    if (results != nullptr)
      freeaddrinfo(results);
    return {};
  }
  char buffer[46] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(results->ai_addr);
  const bool converted = inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer) != nullptr;
  freeaddrinfo(results);
  return converted ? kxstd::Utf8ToWString(buffer) : std::wstring();
}

} // namespace kxhelper
