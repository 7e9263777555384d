#include "Core/Backend/Tests/TinyProxy.h"

#include "TestSupport/TestRoot.h"
#include "TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace BackendTests
{

namespace TinyProxyDetail
{

const char* const TinyProxyPath = "/usr/bin/tinyproxy";

uint16_t FreeLoopbackPort()
{
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::address_v4::loopback(), 0});
  return probe.local_endpoint().port();
}

bool Accepts(uint16_t port)
{
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({boost::asio::ip::address_v4::loopback(), port}, error);
  return !error;
}

} // namespace TinyProxyDetail

using namespace TinyProxyDetail;

TinyProxy::TinyProxy(const Config& config)
{
  if (::access(TinyProxyPath, X_OK) != 0)
  {
    ADD_FAILURE() << TinyProxyPath << " is missing: scripts/install-deps installs tinyproxy";
    return;
  }
  const std::string folder = zeliotest::TestRoot();
  const std::string configFile = folder + "/tinyproxy.conf";
  m_LogFile = folder + "/tinyproxy.log";
  const uint16_t port = FreeLoopbackPort();
  {
    std::ofstream out(configFile);
    out << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\nAllow 127.0.0.1\nLogLevel Info\n";
    if (config.basicAuth)
      out << "BasicAuth " << config.basicAuth->first << " " << config.basicAuth->second << "\n";
    if (config.upstream)
      out << "Upstream http " << *config.upstream << "\n";
  }
  std::vector<std::string> arguments = {TinyProxyPath, "-d", "-c", configFile};
  std::vector<char*> argv;
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string& logFile = m_LogFile;
  m_Pid = ::fork();
  if (m_Pid == 0)
  {
    // Only async-signal-safe calls before the exec. The proxy dies with the test process, also
    // when the test crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log >= 0)
    {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execv(TinyProxyPath, argv.data());
    ::_exit(127);
  }
  if (m_Pid < 0)
  {
    ADD_FAILURE() << "cannot start tinyproxy (" << std::strerror(errno) << ")";
    return;
  }
  if (!zeliotest::WaitUntil([port] { return Accepts(port); }))
  {
    ADD_FAILURE() << "tinyproxy does not listen on port " << port << "; its log:\n" << Log();
    return;
  }
  m_Port = port;
}

TinyProxy::~TinyProxy()
{
  if (m_Pid <= 0)
    return;
  ::kill(m_Pid, SIGTERM);
  int status = 0;
  while (::waitpid(m_Pid, &status, 0) < 0 && errno == EINTR)
  {
  }
}

std::string TinyProxy::Log() const
{
  std::ifstream in(m_LogFile);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace BackendTests
