#pragma once

// Name resolution for outgoing TCP connections. The connection makes one resolver per connect;
// tests hand in one that answers with the endpoints they choose.

#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kxdadivor
{

class ITcpResolver
{
public:
  using Endpoints = std::vector<boost::asio::ip::tcp::endpoint>;
  // Runs once, on any thread, never inside AsyncResolve; operation_aborted after Cancel.
  using ResolveHandler = std::function<void(const boost::system::error_code&, const Endpoints&)>;

  virtual ~ITcpResolver();

  // Stream sockets of the TCP protocol, no flags; IPv4 only when `ipv4Only`.
  virtual void AsyncResolve(const std::string& host, const std::string& service, bool ipv4Only,
                            ResolveHandler handler) = 0;
  virtual void Cancel() = 0;
};

using TcpResolverFactory = std::function<std::unique_ptr<ITcpResolver>()>;

// The system resolver (getaddrinfo) on the process-wide I/O service.
std::unique_ptr<ITcpResolver> CreateSystemTcpResolver();

} // namespace kxdadivor
