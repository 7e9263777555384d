#pragma once

// The socket layer of every stream connection: reading into a command buffer, writing the send
// queue with one gather write, the idle timeout, shutdown and close, the accepted-socket start,
// the outgoing connect, and the factories that make the connection class of a protocol.
//
// m_TimeoutTimer serves three roles one after another: the 12-second resolve limit, the caller's
// connect limit (over all endpoints together) and, once connected or accepted, the idle timeout.

#include "Core/Helper/Proxy/ProxyOptions.h"
#include "Core/Network/DadiVor/Connection/ConnectionBase.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"
#include "Core/Network/DadiVor/Tcp/ITcpResolver.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/optional/optional.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kxdadivor
{

class CmdBufferImpl;
class ReliableSocketSendQueue;
class SendBufferOptimizer;

class CTcpConnectionBase : public ConnectionBase
{
public:
  using ConnectHandler = std::function<void(ConnectResult)>;
  using TimeoutCallback = std::function<void(const boost::system::error_code&, uint64_t)>;
  using ProxyAuthenticationAnswer = std::function<void(bool, const kxhelper::ProxyOptions&)>;
  using ProxyAuthenticationDialogProvider = std::function<void(const std::wstring&, const ProxyAuthenticationAnswer&)>;
  // Makes the remote session over a new connection (outgoing with its type, or incoming) and
  // returns the session's Router carrier. Installed by whoever owns remote sessions; without one
  // the factories make connections without a carrier.
  using RemoteSessionCreator = std::function<boost::shared_ptr<ICarrier>(
      const boost::shared_ptr<ConnectionBase>&, Direction, SessionType, const IRemoteSession::InternalStateFactory&)>;

  static constexpr unsigned ResolveTimeoutSeconds = 12;
  static constexpr uint64_t DefaultReadSize = 1024;

  // Null for a protocol without a connection; throws kxstd::CException for the refused ones.
  static boost::shared_ptr<CTcpConnectionBase>
  CreateConnectionOutgoing(uint32_t protocol, SessionType sessionType,
                           const IRemoteSession::InternalStateFactory& factory);
  static boost::shared_ptr<CTcpConnectionBase>
  CreateConnectionIncoming(uint32_t protocol, const IRemoteSession::InternalStateFactory& factory);
  static void SetRemoteSessionCreator(RemoteSessionCreator creator);
  static void SetProxyAuthenticationDialogProvider(ProxyAuthenticationDialogProvider provider);
  static ProxyAuthenticationDialogProvider GetProxyAuthenticationDialogProvider();

  ~CTcpConnectionBase() override;

  void SetReadSize(uint64_t bytes) override;
  int GetIPVersion() const override;

  virtual boost::asio::ip::tcp::socket& GetSocket();

  // After the accept server accepted into GetSocket.
  void HandleAccept();
  // Any thread; the handler runs later on an I/O worker, not on the connection's strand. Failed
  // also closes the connection. After a connect timeout a second Failed follows from the aborted
  // connect: handlers must take it.
  void Connect(const std::string& host, uint16_t port, const boost::optional<kxhelper::ProxyOptions>& proxyOptions,
               ConnectHandler handler, int limitSeconds);
  // Tests: where the connect resolves names (the system resolver by default).
  void SetResolverFactory(TcpResolverFactory factory);
  ReliableSocketSendQueue& GetSendQueue() const;
  // The proxy the connection was connected through (a reconnect goes through the same).
  boost::optional<kxhelper::ProxyOptions> GetProxyOptions() const;
  uint64_t GetReadSize() const;

protected:
  CTcpConnectionBase(uint64_t portIndex, uint32_t protocol,
                     std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});

  void HandleReadError(const boost::system::error_code& error) override;
  void ClearSendQueueWithError(const boost::system::error_code& error) override;
  void StartWrite() override;
  void CompleteEmptyWrite() override;
  void StartReadInternal() override;
  bool ShutdownHelper() override;
  void CloseSocketHelper() override;
  void ReleaseAfterClose() override;

  virtual void HandleAcceptInternal();
  virtual void ConnectInternal(const boost::optional<kxhelper::ProxyOptions>& proxyOptions, int limitSeconds);
  virtual bool ResetTimeoutOnWrite() const;
  // Below one second: no idle timeout.
  virtual boost::posix_time::time_duration GetTimeout() const;
  virtual TimeoutCallback GetTimeoutCallback();
  virtual void NotifyConnected();
  virtual void AsyncWrite(const std::vector<boost::asio::const_buffer>& buffers);
  virtual void AsyncRead(void* start, std::size_t length);

  // On the strand.
  void HandleWrite(const boost::system::error_code& error, std::size_t bytes);
  void ResetTimeout();
  void CallConnectHandler(ConnectResult result);

  boost::shared_ptr<CmdBufferImpl> m_ReadBuffer;
  boost::optional<kxhelper::ProxyOptions> m_ProxyOptions;

private:
  using EndpointList = std::shared_ptr<const ITcpResolver::Endpoints>;

  void DoConnect(const std::string& host, uint16_t port, const boost::optional<kxhelper::ProxyOptions>& proxyOptions,
                 ConnectHandler handler, int limitSeconds);
  void HandleResolveTimeout(const boost::system::error_code& error);
  void HandleResolve(const boost::system::error_code& error, const EndpointList& endpoints, int limitSeconds);
  void ConnectEndpoint(const EndpointList& endpoints, std::size_t position);
  void HandleConnect(const boost::system::error_code& error, const EndpointList& endpoints, std::size_t position);
  void HandleConnectTimeout(const boost::system::error_code& error);
  void HandleConnectSuccess();
  void ArmTimeout();
  void HandleTimeoutTimer(const boost::system::error_code& error);
  void OptimizeSendBuffer(int directionBit);
  uint64_t NowMs() const;

  boost::asio::ip::tcp::socket m_Socket;
  ConnectHandler m_ConnectHandler;
  std::atomic<uint64_t> m_ReadSize{DefaultReadSize};
  uint64_t m_TimeoutSeconds = 0;
  uint64_t m_LastActivity = 0;
  bool m_TimeoutArmed = false;
  TimeoutCallback m_TimeoutCallback;
  std::unique_ptr<ITcpResolver> m_Resolver;
  boost::shared_ptr<SendBufferOptimizer> m_SendBufferOptimizer;
  TcpResolverFactory m_ResolverFactory;
  // Set once the connect succeeded: a connect-limit expiry already on its way is then ignored.
  bool m_Connected = false;
  // The connection's own send queue (owned by the base).
  ReliableSocketSendQueue* m_ReliableQueue = nullptr;
};

} // namespace kxdadivor
