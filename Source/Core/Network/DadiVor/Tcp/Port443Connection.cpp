#include "Core/Network/DadiVor/Tcp/Port443Connection.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/HttpClient/HttpClient.h"
#include "Core/Network/DadiVor/HttpClient/IHttpClient.h"
#include "Core/Network/DadiVor/HttpClient/IHttpRequest.h"

#include <boost/weak_ptr.hpp>

#include <sys/socket.h>

#include <chrono>

namespace kxdadivor
{

namespace Port443ConnectionDetail
{

constexpr uint16_t TunnelPort = 443;

// The address family of a connected descriptor, as the socket's protocol.
bool ProtocolOf(int descriptor, boost::asio::ip::tcp& protocol)
{
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  if (address.ss_family == AF_INET)
    protocol = boost::asio::ip::tcp::v4();
  else if (address.ss_family == AF_INET6)
    protocol = boost::asio::ip::tcp::v6();
  else
    return false;
  return true;
}

} // namespace Port443ConnectionDetail

namespace P443D = Port443ConnectionDetail;

Port443Connection::Port443Connection(std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : CTcpConnection(PortIndex_443, static_cast<uint32_t>(ConnectionProtocol::Port443), timerFactory)
  , m_ClientTimerFactory(std::move(timerFactory))
{
}

Port443Connection::~Port443Connection() = default;

void Port443Connection::ConnectInternal(const boost::optional<kxhelper::ProxyOptions>& proxyOptions, int limitSeconds)
{
  kxhttp::HttpClientOptions options = kxhttp::HttpClient::GetDefaultOptions();
  options.ConnectTimeout = std::chrono::seconds(limitSeconds);
  options.Proxy = proxyOptions;
  options.TimerFactory = m_ClientTimerFactory;
  boost::shared_ptr<Port443Connection> self = boost::static_pointer_cast<Port443Connection>(shared_from_this());
  DispatchOnStrand([self, options] {
    if (self->m_Request)
      self->m_Request->Cancel();
    self->m_Request.reset();
    self->m_AwaitingCredentials = false;
    self->m_HttpClient = kxhttp::HttpClient::Create(kxasyncwrapper::GetDefaultIOService(), options);
    if (!self->m_HttpClient)
    {
      kxhelper::LogF(400, L"Port443Connection::ConnectInternal: no HTTP client available, connect failed");
      self->CallConnectHandler(ConnectResult::Failed);
      return;
    }
    self->StartTunnelRequest();
  });
}

void Port443Connection::StartTunnelRequest()
{
  m_Request = m_HttpClient->CreateRequest(boost::none);
  boost::shared_ptr<Port443Connection> self = boost::static_pointer_cast<Port443Connection>(shared_from_this());
  const boost::shared_ptr<kxhttp::IHttpRequest> request = m_Request;
  kxhttp::HttpRequestCallbacks callbacks;
  // Holds the request only weakly: the request holds its callbacks.
  const boost::weak_ptr<kxhttp::IHttpRequest> weakRequest = request;
  callbacks.TransferFinished = [self, weakRequest](bool, bool&, const boost::optional<std::string>&) {
    self->DispatchOnStrand([self, weakRequest] {
      if (const boost::shared_ptr<kxhttp::IHttpRequest> finished = weakRequest.lock())
        self->RequestFinishedCallback(finished);
    });
  };
  std::string host = GetRemoteHost();
  const boost::asio::ip::address address = GetRemoteAddress();
  if (address.is_v6() && !address.is_unspecified())
    host = "[" + host + "]";
  request->ConnectTunnel(host, P443D::TunnelPort, callbacks, {});
}

bool Port443Connection::TakeOverSocket(const boost::shared_ptr<kxhttp::IHttpRequest>& request)
{
  kxhttp::TunnelSocket tunnel = request->GetTunnelSocket();
  if (!tunnel.IsValid())
    return false;
  boost::asio::ip::tcp protocol = boost::asio::ip::tcp::v4();
  boost::system::error_code error;
  if (P443D::ProtocolOf(tunnel.GetNativeHandle(), protocol))
  {
    GetSocket().close(error);
    GetSocket().assign(protocol, tunnel.GetNativeHandle(), error);
    if (!error)
    {
      tunnel.Release();
      return true;
    }
  }
  kxhelper::LogF(300, L"Port443Connection::RequestFinishedCallback: cannot take over the tunnel socket: %1%",
                 kxstd::Utf8ToWString(error.message()));
  return false;
}

void Port443Connection::RequestFinishedCallback(const boost::shared_ptr<kxhttp::IHttpRequest>& request)
{
  if (request != m_Request || m_Closing)
    return;
  if (TakeOverSocket(request))
  {
    m_Request.reset();
    m_HttpClient.reset();
    CallConnectHandler(ConnectResult::Connected);
    return;
  }
  const int status = request->GetResponseCode();
  const std::vector<std::string> values = request->GetResponseHeader("Proxy-Authenticate");
  m_Request.reset();
  const std::wstring authenticate = values.empty() ? std::wstring() : kxstd::Utf8ToWString(values.front());
  if (status == 407)
  {
    kxhelper::LogF(70,
                   L"Port443Connection::RequestFinishedCallback: proxy authentication failed, Proxy-Authenticate='%1%'",
                   authenticate);
    const ProxyAuthenticationDialogProvider provider = GetProxyAuthenticationDialogProvider();
    if (!provider)
    {
      // Nobody can answer: waiting would leave the connect open for good.
      kxhelper::LogF(300, L"Port443Connection::RequestFinishedCallback: proxy authentication required, but no proxy "
                          L"authentication dialog is installed; connect failed");
      CallConnectHandler(ConnectResult::Failed);
      return;
    }
    m_AwaitingCredentials = true;
    const boost::weak_ptr<Port443Connection> weakSelf =
        boost::static_pointer_cast<Port443Connection>(shared_from_this());
    provider(authenticate, [weakSelf](bool ok, const kxhelper::ProxyOptions& proxyOptions) {
      if (const boost::shared_ptr<Port443Connection> self = weakSelf.lock())
        self->PostOnStrand([self, ok, proxyOptions] { self->ProxyCredentialsAnswer(ok, proxyOptions); });
    });
    return;
  }
  kxhelper::LogF(300, L"Port443Connection::RequestFinishedCallback: failed with HTTP status code = %1%", status);
  CallConnectHandler(ConnectResult::Failed);
}

void Port443Connection::ProxyCredentialsAnswer(bool ok, const kxhelper::ProxyOptions& proxyOptions)
{
  if (!m_AwaitingCredentials || m_Closing || !m_HttpClient)
    return;
  m_AwaitingCredentials = false;
  if (!ok)
  {
    CallConnectHandler(ConnectResult::Failed);
    return;
  }
  m_HttpClient->SetProxyOptions(proxyOptions);
  StartTunnelRequest();
}

void Port443Connection::ReleaseAfterClose()
{
  CTcpConnection::ReleaseAfterClose();
  if (m_Request)
    m_Request->Cancel();
  m_Request.reset();
  m_HttpClient.reset();
  m_AwaitingCredentials = false;
}

} // namespace kxdadivor
