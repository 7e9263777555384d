#pragma once

// Debian's tinyproxy, started by a test on loopback with a configuration of its own (BasicAuth,
// an upstream proxy) and stopped with the object. Its log sits in the test's folder.

#include <boost/optional/optional.hpp>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>

namespace BackendTests
{

class TinyProxy
{
public:
  struct Config
  {
    // User and password the proxy demands (407 without them).
    boost::optional<std::pair<std::string, std::string>> basicAuth;
    // "host:port" of an upstream HTTP proxy that every request goes through.
    boost::optional<std::string> upstream;
  };

  // Fails the test (and leaves Port() 0) when tinyproxy cannot be started.
  explicit TinyProxy(const Config& config);
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  uint16_t Port() const { return m_Port; }
  std::string Log() const;

private:
  std::string m_LogFile;
  pid_t m_Pid = -1;
  uint16_t m_Port = 0;
};

} // namespace BackendTests
