#include "Core/Helper/Proxy/FormatHostAndPort.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <arpa/inet.h>

namespace kxhelper
{

namespace FormatHostAndPortDetail
{
// A scope suffix ("fe80::1%en0") still makes an IPv6 address.
bool IsIPv6Address(const std::wstring& host)
{
  std::string narrow = kxstd::WStringToUtf8(host);
  const size_t scope = narrow.find('%');
  if (scope != std::string::npos)
  {
    if (scope + 1 == narrow.size())
      return false;
    narrow.resize(scope);
  }
  in6_addr address{};
  return inet_pton(AF_INET6, narrow.c_str(), &address) == 1;
}
} // namespace FormatHostAndPortDetail

std::wstring FormatHostAndPort(const std::wstring& host, uint16_t port)
{
  const std::wstring endpoint = FormatHostAndPortDetail::IsIPv6Address(host) ? L"[" + host + L"]" : host;
  return endpoint + L":" + std::to_wstring(port);
}

} // namespace kxhelper
