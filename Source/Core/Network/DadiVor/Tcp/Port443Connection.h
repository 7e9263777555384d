#pragma once

// The outgoing connection of the Port443 protocol: a plain TCP connection whose socket comes from
// an HTTP CONNECT tunnel to the host's port 443, opened by the HTTP client directly or through
// the configured proxy. A proxy's 407 asks the process-wide proxy-authentication dialog provider
// for credentials and tries again on the same client. Everything after the connect is the plain
// connection's.

#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"

namespace kxhttp
{
class IHttpClient;
class IHttpRequest;
} // namespace kxhttp

namespace kxdadivor
{

class Port443Connection : public CTcpConnection
{
public:
  explicit Port443Connection(std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  ~Port443Connection() override;

protected:
  void ConnectInternal(const boost::optional<kxhelper::ProxyOptions>& proxyOptions, int limitSeconds) override;
  void ReleaseAfterClose() override;

private:
  void StartTunnelRequest();
  // On the strand. Completions of a request that is no longer m_Request (closed, or replaced by
  // a new connect) are dropped.
  void RequestFinishedCallback(const boost::shared_ptr<kxhttp::IHttpRequest>& request);
  void ProxyCredentialsAnswer(bool ok, const kxhelper::ProxyOptions& proxyOptions);
  bool TakeOverSocket(const boost::shared_ptr<kxhttp::IHttpRequest>& request);

  boost::shared_ptr<kxhttp::IHttpClient> m_HttpClient;
  boost::shared_ptr<kxhttp::IHttpRequest> m_Request;
  // Handed to the client for its connect limit; empty: the client's own timers.
  const std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_ClientTimerFactory;
  // Set while the provider's answer is awaited: a second answer, or one for an earlier connect,
  // changes nothing.
  bool m_AwaitingCredentials = false;
};

} // namespace kxdadivor
