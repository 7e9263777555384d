#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionManager.h"
#include "Core/Network/DadiVor/Connection/ConnectionProtocol.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"
#include "Core/Network/DadiVor/Connection/ReliableSocketSendQueue.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"
#include "Core/Network/DadiVor/Tcp/Port443Connection.h"
#include "Core/Network/DadiVor/Tcp/SendBufferOptimizer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

#include <sstream>

namespace kxdadivor
{

namespace CTcpConnectionBaseDetail
{

std::mutex& StaticsMutex()
{
  static std::mutex mutex;
  return mutex;
}

CTcpConnectionBase::ProxyAuthenticationDialogProvider& ProxyProvider()
{
  static CTcpConnectionBase::ProxyAuthenticationDialogProvider provider;
  return provider;
}

CTcpConnectionBase::RemoteSessionCreator& SessionCreator()
{
  static CTcpConnectionBase::RemoteSessionCreator creator;
  return creator;
}

std::wstring Widen(const std::string& text)
{
  return kxstd::Utf8ToWString(text);
}

// "category:value", the standard text form of an error code.
std::wstring CodeText(const boost::system::error_code& error)
{
  std::ostringstream text;
  text << error;
  return Widen(text.str());
}

bool GetBoolSetting(const wchar_t* key, bool fallback)
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? settings->GetBool(std::wstring(key)) : fallback;
}

int GetIntSetting(const wchar_t* key, int fallback)
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  return settings ? settings->GetInt(std::wstring(key)) : fallback;
}

// The Router carrier of a new remote session over the connection; empty without a creator.
boost::shared_ptr<ICarrier> CreateSession(const boost::shared_ptr<CTcpConnectionBase>& connection, Direction direction,
                                          SessionType sessionType, const IRemoteSession::InternalStateFactory& factory)
{
  CTcpConnectionBase::RemoteSessionCreator creator;
  {
    std::lock_guard<std::mutex> lock(StaticsMutex());
    creator = SessionCreator();
  }
  return creator ? creator(connection, direction, sessionType, factory) : boost::shared_ptr<ICarrier>();
}

} // namespace CTcpConnectionBaseDetail

namespace TCBD = CTcpConnectionBaseDetail;

boost::shared_ptr<CTcpConnectionBase>
CTcpConnectionBase::CreateConnectionOutgoing(uint32_t protocol, SessionType sessionType,
                                             const IRemoteSession::InternalStateFactory& factory)
{
  boost::shared_ptr<CTcpConnectionBase> connection;
  switch (static_cast<ConnectionProtocol>(protocol))
  {
  case ConnectionProtocol::Tcp:
    connection = boost::make_shared<CTcpConnection>(PortIndex_5938, protocol);
    break;
  case ConnectionProtocol::RouterMaster:
    connection = boost::make_shared<CTcpConnection>(PortIndex_5937, protocol);
    break;
  case ConnectionProtocol::Port443:
    connection = boost::make_shared<Port443Connection>();
    break;
  case ConnectionProtocol::FlashPolicy:
    throw kxstd::CException("Flash Not implemented");
  case ConnectionProtocol::RouterMasterSsl:
    throw kxstd::CException("SSL deactivated");
  default:
    // Http and HttpFast have their connection classes in the HTTP tunnel share, which this build
    // does not hold yet; they answer like an unknown protocol.
    kxhelper::LogF(400, L"CTcpConnectionBase[%1%]::CreateConnectionOutgoing(): Unknown protocol: %2%", 0, protocol);
    return connection;
  }
  // Attached at once, not through the strand: nobody else holds the connection yet.
  if (const boost::shared_ptr<ICarrier> carrier = TCBD::CreateSession(connection, Dir_Outgoing, sessionType, factory))
    connection->setRemoteSessionInternal(carrier);
  ConnectionManager::AddConnection(connection);
  return connection;
}

boost::shared_ptr<CTcpConnectionBase>
CTcpConnectionBase::CreateConnectionIncoming(uint32_t protocol, const IRemoteSession::InternalStateFactory& factory)
{
  boost::shared_ptr<CTcpConnectionBase> connection;
  switch (static_cast<ConnectionProtocol>(protocol))
  {
  case ConnectionProtocol::Tcp:
    connection = boost::make_shared<CTcpConnection>(PortIndex_5938, protocol);
    break;
  case ConnectionProtocol::Port443:
    connection = boost::make_shared<CTcpConnection>(PortIndex_443, protocol);
    break;
  case ConnectionProtocol::RouterMaster:
    connection = boost::make_shared<CTcpConnection>(PortIndex_5937, protocol);
    break;
  case ConnectionProtocol::FlashPolicy:
    throw kxstd::CException("Flash Not implemented");
  case ConnectionProtocol::RouterMasterSsl:
    throw kxstd::CException("SSL not implemented");
  case ConnectionProtocol::WebApi:
    throw kxstd::CException("Web API not implemented");
  default:
    // Http and HttpMetrics come with the HTTP tunnel server and the metrics page, not yet here.
    kxhelper::LogF(400, L"CTcpConnectionBase[%1%]::CreateConnectionIncoming(): Unknown protocol: %2%", 0, protocol);
    return connection;
  }
  if (const boost::shared_ptr<ICarrier> carrier =
          TCBD::CreateSession(connection, Dir_Incoming, SessionType_Unknown, factory))
    connection->setRemoteSessionInternal(carrier);
  ConnectionManager::AddConnection(connection);
  return connection;
}

void CTcpConnectionBase::SetRemoteSessionCreator(RemoteSessionCreator creator)
{
  std::lock_guard<std::mutex> lock(TCBD::StaticsMutex());
  TCBD::SessionCreator() = std::move(creator);
}

void CTcpConnectionBase::SetProxyAuthenticationDialogProvider(ProxyAuthenticationDialogProvider provider)
{
  std::lock_guard<std::mutex> lock(TCBD::StaticsMutex());
  TCBD::ProxyProvider() = std::move(provider);
}

CTcpConnectionBase::ProxyAuthenticationDialogProvider CTcpConnectionBase::GetProxyAuthenticationDialogProvider()
{
  std::lock_guard<std::mutex> lock(TCBD::StaticsMutex());
  return TCBD::ProxyProvider();
}

CTcpConnectionBase::CTcpConnectionBase(uint64_t portIndex, uint32_t protocol,
                                       std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : ConnectionBase(portIndex, protocol, std::make_unique<ReliableSocketSendQueue>(), std::move(timerFactory))
  , m_ReadBuffer(boost::make_shared<CmdBufferImpl>())
  , m_Socket(kxasyncwrapper::GetDefaultIOService())
  , m_ResolverFactory(&CreateSystemTcpResolver)
  , m_ReliableQueue(static_cast<ReliableSocketSendQueue*>(&GetSendQueueBase()))
{
}

CTcpConnectionBase::~CTcpConnectionBase()
{
  CloseSocketHelper();
}

void CTcpConnectionBase::SetReadSize(uint64_t bytes)
{
  m_ReadSize = bytes;
}

uint64_t CTcpConnectionBase::GetReadSize() const
{
  return m_ReadSize;
}

int CTcpConnectionBase::GetIPVersion() const
{
  boost::system::error_code error;
  const boost::asio::ip::tcp::endpoint peer = m_Socket.remote_endpoint(error);
  if (error)
    return 0;
  return peer.address().is_v6() ? 2 : 1;
}

boost::asio::ip::tcp::socket& CTcpConnectionBase::GetSocket()
{
  return m_Socket;
}

boost::optional<kxhelper::ProxyOptions> CTcpConnectionBase::GetProxyOptions() const
{
  return m_ProxyOptions;
}

ReliableSocketSendQueue& CTcpConnectionBase::GetSendQueue() const
{
  return *m_ReliableQueue;
}

void CTcpConnectionBase::SetResolverFactory(TcpResolverFactory factory)
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  DispatchOnStrand([self, factory] { self->m_ResolverFactory = factory ? factory : &CreateSystemTcpResolver; });
}

uint64_t CTcpConnectionBase::NowMs() const
{
  static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
  return static_cast<uint64_t>((GetTimerFactory().Now() - epoch).total_milliseconds());
}

// Accepted sockets.

void CTcpConnectionBase::HandleAccept()
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  DispatchOnStrand([self] { self->HandleAcceptInternal(); });
}

void CTcpConnectionBase::HandleAcceptInternal()
{
  if (m_Closing)
  {
    kxhelper::LogF(300, L"CTcpConnectionBase[%1%]::HandleAcceptInternal(): Connnection is already closing", GetID());
    return;
  }
  SetIPsAndPorts(m_Socket);
  OptimizeSendBuffer(1);
  StartRead();
}

void CTcpConnectionBase::OptimizeSendBuffer(int directionBit)
{
  const int enabled = TCBD::GetIntSetting(L"SendbufOptimizationEnabled", 3);
  if ((enabled & directionBit) == 0)
    return;
  const int maximum = TCBD::GetIntSetting(L"SendbufOptimizationMaximum", 0);
  m_SendBufferOptimizer = CreateSendBufferOptimizer(m_Socket.is_open() ? m_Socket.native_handle() : -1, maximum);
  if (m_SendBufferOptimizer)
    m_SendBufferOptimizer->Start();
}

// Reading.

void CTcpConnectionBase::StartReadInternal()
{
  if (m_ReadPending)
    return;
  m_ReadPending = true;
  const std::size_t length = static_cast<std::size_t>(m_ReadSize);
  const CmdBufferSequence room = m_ReadBuffer->Prepare(length);
  AsyncRead(room[0].data(), room[0].size());
  ResetTimeout();
}

void CTcpConnectionBase::AsyncRead(void* start, std::size_t length)
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  boost::shared_ptr<ICmdBuffer> buffer = m_ReadBuffer;
  m_Socket.async_receive(
      boost::asio::buffer(start, length), [self, buffer](const boost::system::error_code& error, std::size_t bytes) {
        self->DispatchOnStrand([self, buffer, error, bytes] { self->HandleRead(error, bytes, buffer); });
      });
}

void CTcpConnectionBase::HandleReadError(const boost::system::error_code& error)
{
  const boost::shared_ptr<IRemoteSession> session = GetRemoteSession();
  const uint32_t clientID = session ? session->GetClientID() : 0;
  if (error == boost::asio::error::eof)
  {
    kxhelper::LogF(70, L"CTcpConnectionBase[%1%]::HandleReadError(): Socket gracefully closed. ClientID: %2%", GetID(),
                   clientID);
    CloseInternal(true);
    return;
  }
  if (kxhelper::GetLogLevel() <= 300)
    kxhelper::LogF(300,
                   L"CTcpConnectionBase[%1%]::HandleReadError(): Error occured.  ClientID: %2% IP: %3% Category: %4%, "
                   L"Error: %5% (%6%)",
                   GetID(), clientID, TCBD::Widen(GetRemoteAddress().to_string()), TCBD::Widen(error.category().name()),
                   error.value(), TCBD::Widen(error.message()));
  CloseInternal(false);
}

// Writing.

void CTcpConnectionBase::StartWrite()
{
  AsyncWrite(m_ReliableQueue->GetBuffers());
}

void CTcpConnectionBase::AsyncWrite(const std::vector<boost::asio::const_buffer>& buffers)
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  m_Socket.async_send(buffers, [self](const boost::system::error_code& error, std::size_t bytes) {
    self->DispatchOnStrand([self, error, bytes] { self->HandleWrite(error, bytes); });
  });
}

void CTcpConnectionBase::CompleteEmptyWrite()
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  PostOnStrand([self] { self->HandleWrite(boost::system::error_code(), 0); });
}

void CTcpConnectionBase::HandleWrite(const boost::system::error_code& error, std::size_t bytes)
{
  if (m_ReliableQueue->IsEmpty())
  {
    const bool closing = m_Closing;
    kxhelper::LogF(closing ? 70 : 400, L"CTcpConnectionBase[%1%]::HandleWrite(): SendQueue is empty, Closing: %2%",
                   GetID(), closing);
    m_Writing = false;
    return;
  }
  bool resetTimeout = false;
  if (error)
  {
    if (kxhelper::GetLogLevel() <= 100)
      kxhelper::LogF(100, L"IConnection[%1%]::HandleWrite(): Send failed with Error: %2% %3%, bytes_transferred=%4%",
                     GetID(), error.value(), TCBD::Widen(error.message()), bytes);
    ClearSendQueueWithError(error);
    Close(false);
  }
  else
  {
    resetTimeout = bytes > 0 && GetParentCarrier();
    CountBytesSent(bytes);
    m_ReliableQueue->ConsumeBytes(bytes, error);
  }
  if (m_ReliableQueue->IsEmpty())
    m_Writing = false;
  else
    StartNextWrite();
  if (resetTimeout && ResetTimeoutOnWrite())
    ResetTimeout();
}

bool CTcpConnectionBase::ResetTimeoutOnWrite() const
{
  return false;
}

void CTcpConnectionBase::ClearSendQueueWithError(const boost::system::error_code& error)
{
  const uint64_t count = m_ReliableQueue->GetCount();
  if (count > 0)
    kxhelper::LogF(200,
                   L"CTcpConnectionBase[%1%]::ClearSendQueueWithError(): SendQueue is not empty. Throwing away %2% "
                   L"commands",
                   GetID(), count);
  m_ReliableQueue->ClearWithError(error);
}

// Idle timeout.

boost::posix_time::time_duration CTcpConnectionBase::GetTimeout() const
{
  return boost::posix_time::seconds(0);
}

CTcpConnectionBase::TimeoutCallback CTcpConnectionBase::GetTimeoutCallback()
{
  return [](const boost::system::error_code&, uint64_t) {};
}

void CTcpConnectionBase::ResetTimeout()
{
  if (m_Closing)
  {
    kxhelper::LogF(70, L"CTcpConnectionBase[%1%]::ResetTimeout(): Connnection is already closing", GetID());
    return;
  }
  if (!m_TimeoutCallback)
    m_TimeoutCallback = GetTimeoutCallback();
  ArmTimeout();
  m_LastActivity = NowMs();
}

void CTcpConnectionBase::ArmTimeout()
{
  const boost::posix_time::time_duration timeout = GetTimeout();
  if (timeout.total_seconds() == 0)
    return;
  const uint64_t seconds =
      static_cast<uint64_t>(timeout.total_seconds() < 0 ? -timeout.total_seconds() : timeout.total_seconds());
  if (m_TimeoutArmed && seconds == m_TimeoutSeconds)
    return;
  m_TimeoutSeconds = seconds;
  const uint64_t elapsed = (NowMs() - m_LastActivity) / 1000;
  const uint64_t wait = elapsed < seconds ? seconds - elapsed : seconds;
  m_TimeoutTimer->ExpiresFromNow(boost::posix_time::seconds(static_cast<long>(wait)));
  m_TimeoutTimer->AsyncWait(WrapTimerHandler(&CTcpConnectionBase::HandleTimeoutTimer));
  m_TimeoutArmed = true;
}

void CTcpConnectionBase::HandleTimeoutTimer(const boost::system::error_code& error)
{
  if (error || m_Closing || !m_TimeoutCallback)
    return;
  m_TimeoutArmed = false;
  const uint64_t elapsed = (NowMs() - m_LastActivity) / 1000;
  if (elapsed < m_TimeoutSeconds)
  {
    ArmTimeout();
    return;
  }
  m_TimeoutCallback(error, m_TimeoutSeconds);
}

// Shutdown and close.

bool CTcpConnectionBase::ShutdownHelper()
{
  if (!m_Socket.is_open())
    return false;
  boost::system::error_code error;
  m_Socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, error);
  if (!error)
    return true;
  if (kxhelper::GetLogLevel() <= 300)
    kxhelper::LogF(300,
                   L"CTcpConnectionBase[%1%]::ShutdownHelper(): shutdown returned error. ErrorCode=%2% ErrorText: %3%",
                   GetID(), error.value(), TCBD::Widen(error.message()));
  return false;
}

void CTcpConnectionBase::CloseSocketHelper()
{
  if (!m_Socket.is_open())
    return;
  boost::system::error_code error;
  m_Socket.close(error);
  if (error && kxhelper::GetLogLevel() <= 200)
    kxhelper::LogF(200, L"CTcpConnectionBase[%1%]::CloseSocketHelper(): m_Socket.close() returned error: %2%", GetID(),
                   TCBD::CodeText(error));
}

void CTcpConnectionBase::ReleaseAfterClose()
{
  if (m_Resolver)
    m_Resolver->Cancel();
  m_TimeoutCallback = TimeoutCallback();
}

// Outgoing connect.

void CTcpConnectionBase::Connect(const std::string& host, uint16_t port,
                                 const boost::optional<kxhelper::ProxyOptions>& proxyOptions, ConnectHandler handler,
                                 int limitSeconds)
{
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  DispatchOnStrand([self, host, port, proxyOptions, handler, limitSeconds] {
    self->DoConnect(host, port, proxyOptions, handler, limitSeconds);
  });
}

void CTcpConnectionBase::DoConnect(const std::string& host, uint16_t port,
                                   const boost::optional<kxhelper::ProxyOptions>& proxyOptions, ConnectHandler handler,
                                   int limitSeconds)
{
  m_ConnectHandler = std::move(handler);
  SetRemoteHost(host);
  SetRemotePort(port);
  m_ProxyOptions = proxyOptions;
  boost::system::error_code ignored;
  SetRemoteAddress(boost::asio::ip::make_address(host, ignored));
  ConnectInternal(proxyOptions, limitSeconds);
}

void CTcpConnectionBase::ConnectInternal(const boost::optional<kxhelper::ProxyOptions>&, int limitSeconds)
{
  m_Resolver = m_ResolverFactory();
  m_TimeoutTimer->ExpiresFromNow(boost::posix_time::seconds(ResolveTimeoutSeconds));
  m_TimeoutTimer->AsyncWait(WrapTimerHandler(&CTcpConnectionBase::HandleResolveTimeout));
  const bool ipv4Only = !TCBD::GetBoolSetting(L"EnableIPv6DNSResolution", true);
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  m_Resolver->AsyncResolve(
      GetRemoteHost(), std::to_string(GetRemotePort()), ipv4Only,
      [self, limitSeconds](const boost::system::error_code& error, const ITcpResolver::Endpoints& found) {
        EndpointList endpoints = std::make_shared<const ITcpResolver::Endpoints>(found);
        self->DispatchOnStrand(
            [self, error, endpoints, limitSeconds] { self->HandleResolve(error, endpoints, limitSeconds); });
      });
}

void CTcpConnectionBase::HandleResolveTimeout(const boost::system::error_code& error)
{
  if (error == boost::asio::error::operation_aborted || !m_Resolver)
    return;
  kxhelper::LogF(300, L"CTcpConnectionBase::HandleResolveTimeout(): cancelling resolve operation for %1%",
                 TCBD::Widen(GetRemoteHost()));
  m_Resolver->Cancel();
}

void CTcpConnectionBase::HandleResolve(const boost::system::error_code& error, const EndpointList& endpoints,
                                       int limitSeconds)
{
  m_Resolver.reset();
  if (!error && !endpoints->empty())
  {
    m_TimeoutTimer->ExpiresFromNow(boost::posix_time::seconds(limitSeconds));
    m_TimeoutTimer->AsyncWait(WrapTimerHandler(&CTcpConnectionBase::HandleConnectTimeout));
    ConnectEndpoint(endpoints, 0);
    return;
  }
  if (kxhelper::GetLogLevel() <= 400)
    kxhelper::LogF(400, L"CTcpConnectionBase[%1%]::HandleResolve(): Resolve failed, %2%:%3%, Error: %4%", GetID(),
                   TCBD::Widen(GetRemoteHost()), GetRemotePort(), TCBD::CodeText(error));
  CallConnectHandler(ConnectResult::Failed);
}

void CTcpConnectionBase::ConnectEndpoint(const EndpointList& endpoints, std::size_t position)
{
  const boost::asio::ip::tcp::endpoint endpoint = (*endpoints)[position];
  if (kxhelper::GetLogLevel() <= 100)
    kxhelper::LogF(100, L"CTcpConnectionBase[%1%]::ConnectEndpoint(): Connecting to endpoint %2%:%3%", GetID(),
                   TCBD::Widen(endpoint.address().to_string()), endpoint.port());
  const std::size_t next = position + 1;
  boost::shared_ptr<CTcpConnectionBase> self = boost::static_pointer_cast<CTcpConnectionBase>(shared_from_this());
  auto completion = [self, endpoints, next](const boost::system::error_code& error) {
    self->DispatchOnStrand([self, endpoints, next, error] { self->HandleConnect(error, endpoints, next); });
  };
  try
  {
    if (!m_Socket.is_open())
    {
      boost::system::error_code openError;
      m_Socket.open(endpoint.protocol(), openError);
      if (openError)
      {
        boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [completion, openError] { completion(openError); });
        return;
      }
    }
    m_Socket.async_connect(endpoint, completion);
  }
  catch (const boost::system::system_error& exception)
  {
    boost::system::error_code ignored;
    m_TimeoutTimer->CancelNoThrow(ignored);
    kxhelper::LogF(
        400,
        L"CTcpConnectionBase[%1%]::ConnectEndpoint(): Caught exception on async_connect. ErrorCode: %2%, What: %3%",
        GetID(), exception.code().value(), TCBD::Widen(exception.what()));
    CallConnectHandler(ConnectResult::Failed);
  }
}

void CTcpConnectionBase::HandleConnect(const boost::system::error_code& error, const EndpointList& endpoints,
                                       std::size_t position)
{
  if (!error)
  {
    HandleConnectSuccess();
    return;
  }
  if (error == boost::asio::error::operation_aborted)
  {
    if (kxhelper::GetLogLevel() <= 200)
      kxhelper::LogF(200, L"CTcpConnectionBase[%1%]::HandleConnect: Connect aborted to dest-ip %2%:%3% with error %4%.",
                     GetID(), TCBD::Widen(GetRemoteHost()), GetRemotePort(), TCBD::CodeText(error));
    CallConnectHandler(ConnectResult::Failed);
    return;
  }
  if (position < endpoints->size())
  {
    CloseSocketHelper();
    if (kxhelper::GetLogLevel() <= 200)
      kxhelper::LogF(200,
                     L"CTcpConnectionBase[%1%]::HandleConnect: Connect failed to dest-ip %2%:%3% with error %4%. "
                     L"Trying next address.",
                     GetID(), TCBD::Widen(GetRemoteHost()), GetRemotePort(), TCBD::CodeText(error));
    ConnectEndpoint(endpoints, position);
    return;
  }
  boost::system::error_code ignored;
  m_TimeoutTimer->CancelNoThrow(ignored);
  const int level =
      (error == boost::asio::error::timed_out || error == boost::asio::error::connection_refused) ? 100 : 300;
  if (kxhelper::GetLogLevel() <= level)
    kxhelper::LogF(level,
                   L"CTcpConnectionBase[%1%]::HandleConnect(): Connect failed to dest-ip %2%:%3% with error %4% %5%",
                   GetID(), TCBD::Widen(GetRemoteHost()), GetRemotePort(), error.value(), TCBD::Widen(error.message()));
  CallConnectHandler(ConnectResult::Failed);
}

void CTcpConnectionBase::HandleConnectSuccess()
{
  const boost::shared_ptr<IRemoteSession> session = GetRemoteSession();
  if (!session)
  {
    kxhelper::LogF(400, L"CTcpConnectionBase[%1%]::HandleConnect(): remoteSession is NULL", GetID());
    return;
  }
  m_Connected = true;
  boost::system::error_code ignored;
  m_TimeoutTimer->CancelNoThrow(ignored);
  SetIPsAndPorts(m_Socket);
  if (kxhelper::GetLogLevel() <= 70)
    kxhelper::LogF(70, L"CTcpConnectionBase[%1%]::HandleConnect(): Connect to %2%:%3%, IP: %4% was successful.",
                   GetID(), TCBD::Widen(GetRemoteHost()), GetRemotePort(), TCBD::Widen(GetRemoteAddress().to_string()));
  if (kxhelper::GetLogLevel() <= 70)
  {
    boost::system::error_code error;
    boost::asio::socket_base::receive_buffer_size receiveSize;
    m_Socket.get_option(receiveSize, error);
    const int receive = error ? 0 : receiveSize.value();
    boost::asio::socket_base::send_buffer_size sendSize;
    m_Socket.get_option(sendSize, error);
    const int send = error ? 0 : sendSize.value();
    kxhelper::LogF(
        70, L"CTcpConnectionBase[%1%]::HandleConnect: TCP receive buffer size is %2%, send buffer size is %3%, ec=%4%",
        GetID(), receive, send, TCBD::CodeText(error));
  }
  OptimizeSendBuffer(2);
  if (session->GetSessionType() == SessionType_RoutingSession && TCBD::GetBoolSetting(L"DisableNagle", true))
  {
    boost::system::error_code error;
    m_Socket.set_option(boost::asio::ip::tcp::no_delay(true), error);
    if (error)
      kxhelper::LogF(300, L"CTcpConnectionBase::HandleConnectSuccess(): disable nagle error %1%", error.value());
  }
  NotifyConnected();
}

void CTcpConnectionBase::HandleConnectTimeout(const boost::system::error_code& error)
{
  // A limit that expired while the connect's success was on its way reports nothing.
  if (error == boost::asio::error::operation_aborted || m_Connected)
    return;
  if (kxhelper::GetLogLevel() <= 100)
    kxhelper::LogF(100, L"CTcpConnectionBase[%1%]::HandleConnectTimeout(). Connect timed out to %2%:%3%", GetID(),
                   TCBD::Widen(GetRemoteHost()), GetRemotePort());
  CallConnectHandler(ConnectResult::Failed);
}

void CTcpConnectionBase::NotifyConnected()
{
  CallConnectHandler(ConnectResult::Connected);
}

void CTcpConnectionBase::CallConnectHandler(ConnectResult result)
{
  if (!m_ConnectHandler)
    return;
  ConnectHandler handler = m_ConnectHandler;
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [handler, result] { handler(result); });
  if (result == ConnectResult::Failed)
  {
    kxhelper::LogF(70, L"CTcpConnectionBase[%1%]::CallConnectHandler: connect failed, closing connection", GetID());
    Close(false);
  }
}

} // namespace kxdadivor
