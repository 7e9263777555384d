// Proxy options: comparison and the printed form, which never shows the password.
#include "Core/Helper/Proxy/FormatHostAndPort.h"
#include "Core/Helper/Proxy/ProxyOptions.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace ProxyOptionsTests
{

using kxhelper::ProxyOptions;

template <typename T>
std::wstring Print(const T& value)
{
  std::wostringstream stream;
  stream << value;
  return stream.str();
}

TEST(ProxyOptions, PrintsEndpointAndUser)
{
  EXPECT_EQ(Print(ProxyOptions(L"10.0.0.1", 8080, std::wstring(L"alice"), std::wstring(L"secret"))),
            L"10.0.0.1:8080, user= alice");
  EXPECT_EQ(Print(ProxyOptions(L"10.0.0.1", 8080, boost::none, boost::none)), L"10.0.0.1:8080, user=--");
  EXPECT_EQ(Print(ProxyOptions(L"::1", 8080, boost::none, boost::none)), L"[::1]:8080, user=--");
  EXPECT_EQ(Print(ProxyOptions(L"proxy.example.com", 3128, std::wstring(), boost::none)),
            L"proxy.example.com:3128, user= ");
  // An optional proxy prints in the same form.
  EXPECT_EQ(Print(boost::optional<ProxyOptions>()), L"--");
  EXPECT_EQ(Print(boost::optional<ProxyOptions>(ProxyOptions(L"h", 1, boost::none, boost::none))), L" h:1, user=--");
}

TEST(ProxyOptions, EqualityTakesAllFourFields)
{
  const ProxyOptions base(L"h", 80, std::wstring(L"u"), std::wstring(L"p"));
  EXPECT_TRUE(base == ProxyOptions(L"h", 80, std::wstring(L"u"), std::wstring(L"p")));
  const ProxyOptions otherPassword(L"h", 80, std::wstring(L"u"), std::wstring(L"q"));
  EXPECT_TRUE(base != otherPassword);
  EXPECT_EQ(Print(base), Print(otherPassword));
  EXPECT_FALSE(base == ProxyOptions(L"H", 80, std::wstring(L"u"), std::wstring(L"p")));
  EXPECT_FALSE(base == ProxyOptions(L"h", 81, std::wstring(L"u"), std::wstring(L"p")));
  EXPECT_FALSE(base == ProxyOptions(L"h", 80, boost::none, std::wstring(L"p")));
  EXPECT_FALSE(base == ProxyOptions(L"h", 80, std::wstring(L"u"), boost::none));
  EXPECT_FALSE(base == ProxyOptions(L"h", 80, std::wstring(L"u"), std::wstring()));
  EXPECT_TRUE(ProxyOptions(L"h", 80, boost::none, boost::none) == ProxyOptions(L"h", 80, boost::none, boost::none));
  EXPECT_TRUE(base.GetUser() == std::wstring(L"u"));
  EXPECT_TRUE(base.GetPassword() == std::wstring(L"p"));
}

TEST(ProxyOptions, HostAndPort)
{
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"10.0.0.1", L"10.0.0.1:443"},
      {L"::1", L"[::1]:443"},
      {L"fe80::1%eth0", L"[fe80::1%eth0]:443"},
      {L"2001:db8::8a2e:370:7334", L"[2001:db8::8a2e:370:7334]:443"},
      {L"::ffff:10.0.0.1", L"[::ffff:10.0.0.1]:443"},
      {L"host", L"host:443"},
      {L"[::1]", L"[::1]:443"},
      {L"1:2", L"1:2:443"},
      {L"", L":443"},
      {L"fe80::1%", L"fe80::1%:443"},
  };
  for (const auto& [host, text] : cases)
    EXPECT_EQ(kxhelper::FormatHostAndPort(host, 443), text) << host;
  EXPECT_EQ(kxhelper::FormatHostAndPort(L"h", 0), L"h:0");
  EXPECT_EQ(kxhelper::FormatHostAndPort(L"h", 65535), L"h:65535");
}

} // namespace ProxyOptionsTests
