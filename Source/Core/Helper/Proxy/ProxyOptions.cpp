#include "Core/Helper/Proxy/ProxyOptions.h"

#include "Core/Helper/Proxy/FormatHostAndPort.h"

#include <boost/optional/optional_io.hpp>

#include <ostream>
#include <sstream>

namespace kxhelper
{

ProxyOptions::ProxyOptions(const std::wstring& host, uint16_t port, const boost::optional<std::wstring>& user,
                           const boost::optional<std::wstring>& password)
  : m_Host(host)
  , m_Port(port)
  , m_User(user)
  , m_Password(password)
{
}

bool ProxyOptions::operator==(const ProxyOptions& other) const
{
  return m_Host == other.m_Host && m_Port == other.m_Port && m_User == other.m_User && m_Password == other.m_Password;
}

std::wostream& operator<<(std::wostream& stream, const ProxyOptions& options)
{
  std::wostringstream text;
  text << FormatHostAndPort(options.GetHost(), options.GetPort()) << L", user=" << options.GetUser();
  return stream << text.str();
}

} // namespace kxhelper
