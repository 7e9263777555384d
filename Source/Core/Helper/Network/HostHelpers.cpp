#include "Core/Helper/Network/HostHelpers.h"

#include "Core/Helper/Checksum/Checksum.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Network/LocalIPVector.h"
#include "Core/Helper/Std/Portability.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kxhelper
{

namespace HostHelpersDetail
{

using boost::asio::ip::address;

// The private and special networks, in the order they are tested.
const std::pair<const char*, unsigned int> PrivateNetworks[] = {
    {"10.0.0.0", 8}, {"172.16.0.0", 12}, {"127.0.0.1", 8}, {"192.168.0.0", 16}, {"169.254.0.0", 16},
    {"0.0.0.0", 8},  {"fe80::", 10},     {"fc00::", 7},    {"::1", 128},
};

// The UTF-8 form of a wide text; empty for a text that is not valid Unicode, and for one with a
// NUL character, which the C-string parsers below would silently cut off.
std::string ToAddressText(const std::wstring& text)
{
  if (text.find(L'\0') != std::wstring::npos)
    return std::string();
  return kxstd::WideToUtf8(text, false);
}

bool ParseAny(const std::string& text, address& result)
{
  if (text.empty() || text.find('\0') != std::string::npos)
    return false;
  boost::system::error_code ec;
  const address parsed = boost::asio::ip::make_address(text, ec);
  if (ec)
    return false;
  result = parsed;
  return true;
}

bool ParseV6(const std::string& text, boost::asio::ip::address_v6& result)
{
  if (text.empty() || text.find('\0') != std::string::npos)
    return false;
  boost::system::error_code ec;
  const boost::asio::ip::address_v6 parsed = boost::asio::ip::make_address_v6(text, ec);
  if (ec)
    return false;
  result = parsed;
  return true;
}

bool IsIPv6(const std::string& text)
{
  boost::asio::ip::address_v6 ignored;
  return ParseV6(text, ignored);
}

bool IsIPv6(const std::wstring& text)
{
  return IsIPv6(ToAddressText(text));
}

// Digits with an optional sign that name a value from 0 to 65535; "-0" is 0, any other negative
// value is out of range rather than wrapped.
std::optional<uint16_t> ParsePort(const std::wstring& text)
{
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-'))
  {
    negative = text[pos] == L'-';
    ++pos;
  }
  if (pos == text.size())
    return std::nullopt;
  uint32_t value = 0;
  for (; pos < text.size(); ++pos)
  {
    const wchar_t c = text[pos];
    if (c < L'0' || c > L'9')
      return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - L'0');
    if (value > 65535)
      return std::nullopt;
  }
  if (negative && value != 0)
    return std::nullopt;
  return static_cast<uint16_t>(value);
}

} // namespace HostHelpersDetail

bool IsAddressInNetwork(const boost::asio::ip::address& address, const boost::asio::ip::address& network,
                        unsigned int prefix)
{
  uint16_t bits = static_cast<uint16_t>(prefix);
  unsigned char left[16], right[16];
  size_t size = 0;
  if (address.is_v6() && network.is_v6())
  {
    const auto a = address.to_v6().to_bytes(), n = network.to_v6().to_bytes();
    std::copy(a.begin(), a.end(), left);
    std::copy(n.begin(), n.end(), right);
    size = 16;
  }
  else if (address.is_v4() && network.is_v4())
  {
    const auto a = address.to_v4().to_bytes(), n = network.to_v4().to_bytes();
    std::copy(a.begin(), a.end(), left);
    std::copy(n.begin(), n.end(), right);
    size = 4;
  }
  else
  {
    return false;
  }
  bits = std::min<uint16_t>(bits, static_cast<uint16_t>(size * 8));
  const size_t wholeBytes = bits / 8;
  if (std::memcmp(left, right, wholeBytes) != 0)
    return false;
  const unsigned int rest = bits % 8;
  if (rest == 0)
    return true;
  const unsigned char mask = static_cast<unsigned char>(0xFFu << (8 - rest));
  return (left[wholeBytes] & mask) == (right[wholeBytes] & mask);
}

bool IsPrivateOrSpecialAddress(const boost::asio::ip::address& address)
{
  for (const auto& [text, prefix] : HostHelpersDetail::PrivateNetworks)
  {
    boost::asio::ip::address network;
    if (!HostHelpersDetail::ParseAny(text, network))
      continue;
    if (IsAddressInNetwork(address, network, prefix))
      return true;
  }
  return false;
}

bool IsPrivateOrSpecialAddress(const std::wstring& address)
{
  boost::asio::ip::address parsed;
  if (!HostHelpersDetail::ParseAny(HostHelpersDetail::ToAddressText(address), parsed))
    return false;
  return IsPrivateOrSpecialAddress(parsed);
}

std::wstring GetHostWithoutPort(const std::wstring& host)
{
  boost::asio::ip::address_v6 v6;
  if (HostHelpersDetail::ParseV6(HostHelpersDetail::ToAddressText(host), v6))
    return kxstd::Utf8ToWString(v6.to_string());
  const auto isBracketedV6 = [](const std::wstring& text) {
    return text.size() >= 2 && text.front() == L'[' && text.back() == L']' &&
           HostHelpersDetail::IsIPv6(text.substr(1, text.size() - 2));
  };
  // A bracketed IPv6 address without a port: its last colon lies inside the brackets.
  if (isBracketedV6(host))
    return host.substr(1, host.size() - 2);
  const size_t colon = host.rfind(L':');
  if (colon == std::wstring::npos)
    return host;
  const std::wstring before = host.substr(0, colon);
  if (isBracketedV6(before))
    return before.substr(1, before.size() - 2);
  return before;
}

std::optional<uint16_t> GetPort(const std::wstring& host)
{
  const size_t colon = host.rfind(L':');
  if (colon == std::wstring::npos)
    return std::nullopt;
  return HostHelpersDetail::ParsePort(host.substr(colon + 1));
}

std::string BracketIPv6(const std::string& host)
{
  return HostHelpersDetail::IsIPv6(host) ? "[" + host + "]" : host;
}

std::wstring MakeHostAndPort(const std::wstring& host, uint16_t port)
{
  return kxstd::Utf8ToWString(BracketIPv6(kxstd::WStringToUtf8(host))) + L":" + std::to_wstring(port);
}

std::wstring IPv4ToString(uint32_t address)
{
  return kxstd::Utf8ToWString(boost::asio::ip::address_v4(address).to_string());
}

uint32_t IPv4ToUInt(const std::wstring& text)
{
  const std::string narrow = HostHelpersDetail::ToAddressText(text);
  if (narrow.empty())
    return 0;
  boost::system::error_code ec;
  const boost::asio::ip::address_v4 parsed = boost::asio::ip::make_address_v4(narrow, ec);
  return ec ? 0 : parsed.to_uint();
}

boost::asio::ip::address ParseIPAddress(const std::wstring& text)
{
  boost::asio::ip::address parsed{boost::asio::ip::address_v4()};
  HostHelpersDetail::ParseAny(HostHelpersDetail::ToAddressText(text), parsed);
  return parsed;
}

std::wstring GetLocalIPAddressesText(unsigned int maxCount)
{
  return GetLocalIPAddressesText(LocalIPVector(), maxCount);
}

std::wstring GetLocalIPAddressesText(const std::vector<std::wstring>& addresses, unsigned int maxCount)
{
  const size_t count = (maxCount != 0 && maxCount < addresses.size()) ? maxCount : addresses.size();
  std::wstring text;
  for (size_t i = 0; i < count; ++i)
  {
    if (i != 0)
      text += L",";
    text += addresses[i];
  }
  return text;
}

uint32_t GetLocalAddressId()
{
  return GetLocalAddressId(LocalIPVector());
}

uint32_t GetLocalAddressId(const std::vector<std::wstring>& addresses)
{
  // Addresses in 7.0.0.0/8 say nothing about the machine, so another one is preferred.
  static const boost::asio::ip::address skipped = boost::asio::ip::make_address("7.0.0.0");
  boost::asio::ip::address chosen{boost::asio::ip::address_v4()};
  for (const std::wstring& text : addresses)
  {
    chosen = ParseIPAddress(text);
    if (!IsAddressInNetwork(chosen, skipped, 8))
      break;
  }
  if (chosen.is_v4())
    return chosen.to_v4().to_uint();
  if (chosen.is_v6())
  {
    const auto bytes = chosen.to_v6().to_bytes();
    return Crc32C(bytes.data(), bytes.size());
  }
  return 0;
}

std::wstring GetHostName()
{
  char buffer[256] = {};
  if (gethostname(buffer, 255) != 0)
  {
    // gethostname reports through errno; the resolver's error number would say nothing here.
    LogF(300, L"GetHostName: gethostname failed with error %1%", GetLastError());
    return std::wstring();
  }
  return kxstd::Utf8ToWString(buffer);
}

} // namespace kxhelper
