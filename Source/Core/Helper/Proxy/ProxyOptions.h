#pragma once

// One proxy server to connect through, with the credentials it may ask for. Printing never
// shows the password.

#include <boost/optional/optional.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kxhelper
{

class ProxyOptions
{
public:
  ProxyOptions() = default;
  ProxyOptions(const std::wstring& host, uint16_t port, const boost::optional<std::wstring>& user,
               const boost::optional<std::wstring>& password);

  const std::wstring& GetHost() const { return m_Host; }
  uint16_t GetPort() const { return m_Port; }
  const boost::optional<std::wstring>& GetUser() const { return m_User; }
  const boost::optional<std::wstring>& GetPassword() const { return m_Password; }

  // All four fields; an absent and a present credential differ.
  bool operator==(const ProxyOptions& other) const;
  bool operator!=(const ProxyOptions& other) const { return !(*this == other); }

private:
  std::wstring m_Host;
  uint16_t m_Port = 0;
  boost::optional<std::wstring> m_User;
  boost::optional<std::wstring> m_Password;
};

// "<host:port>, user=" and the user in boost's optional form ("--" when absent, else a space and
// the name): 10.0.0.1:8080, user= alice. Include boost/optional/optional_io.hpp to print an
// optional ProxyOptions the same way.
std::wostream& operator<<(std::wostream& stream, const ProxyOptions& options);

} // namespace kxhelper
