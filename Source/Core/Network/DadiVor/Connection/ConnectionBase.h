#pragma once

// What every connection shares: the strand (every state change runs there), the send queue with
// its single writer, the graceful stop with its 12-second guard, the close sequence, addresses,
// ports and identifier, byte statistics and the process-wide connection gauges. Socket work is
// left to the subclasses.
//
// States: open; stopping (m_Stopping); closing (m_Closing, terminal). Neither flag is cleared.

#include "Core/Network/DadiVor/Connection/ConnectionStatistics.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"

#include <boost/asio/ip/address.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class IRemoteSession;
class ISendQueue;

class ConnectionBase : public IConnection,
                       public boost::enable_shared_from_this<ConnectionBase>,
                       private boost::noncopyable
{
public:
  static constexpr unsigned ShutdownTimeoutSeconds = 12;

  ~ConnectionBase() override;

  void StartRead() override;
  void Stop() override;
  void SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallback& callback) override;
  void SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallbacks& callbacks) override;
  void SendData(const std::vector<boost::shared_ptr<ICmdBuffer>>& buffers, const SendCallback& callback) override;
  void Close(bool graceful) override;
  bool IsClosing() const override;
  uint64_t GetID() const override;
  boost::asio::ip::address GetRemoteAddress() const override;
  std::string GetRemoteHost() const override;
  uint16_t GetPort() const override;
  IConnectionStatistics& GetStatistics() override;
  void GetConnectionInfo(ConnectionInfo& info) override;
  void setRemoteSession(const boost::shared_ptr<ICarrier>& carrier) override;

  // Safe from any thread.
  boost::shared_ptr<IRemoteSession> GetRemoteSession() const;
  boost::shared_ptr<ICarrier> GetParentCarrier() const;

  uint16_t GetRemotePort() const;
  void SetRemotePort(uint16_t port);
  uint16_t GetLocalPort() const;
  uint64_t GetPortIndex() const;
  uint32_t GetProtocol() const;
  bool IsStopping() const;

protected:
  // Port index, protocol and the send queue the connection takes over. Timers come from the
  // factory (tests hand in a manual one); empty means deadline timers on the process-wide I/O
  // service.
  ConnectionBase(uint64_t portIndex, uint32_t protocol, std::unique_ptr<ISendQueue> sendQueue,
                 std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});

  virtual void HandleReadError(const boost::system::error_code& error) = 0;
  virtual void ClearSendQueueWithError(const boost::system::error_code& error) = 0;
  virtual void SendDataAsio(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallbacks& callbacks);
  virtual void SendDataAsio(const std::vector<boost::shared_ptr<ICmdBuffer>>& buffers, const SendCallbacks& callbacks);
  virtual void StartWrite() = 0;
  virtual void CompleteEmptyWrite() = 0;
  virtual void StartReadInternal() = 0;
  virtual void HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  virtual void CancelOwnTimers();
  // Shuts the socket down for sending; true when the stop must wait for the peer.
  virtual bool ShutdownHelper() = 0;
  virtual void CloseSocketHelper() = 0;
  // True for an empty carrier or one of the matching kind.
  virtual bool CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier) = 0;
  virtual void ReleaseAfterClose();
  virtual void PrepareStop();
  virtual void PushSendItem(const SendQueueItem& item);

  // On the strand.
  void HandleRead(const boost::system::error_code& error, std::size_t bytes,
                  const boost::shared_ptr<ICmdBuffer>& buffer);
  void StopInternal();
  void CloseInternal(bool graceful);
  void HandleShutdownTimer(const boost::system::error_code& error);
  void setRemoteSessionInternal(const boost::shared_ptr<ICarrier>& carrier);
  void StartWriteIfIdle();
  void StartNextWrite();
  void SetRemoteAddress(const boost::asio::ip::address& address);
  void SetRemoteHost(const std::string& host);
  // After a connect or accept: local and remote endpoints from the socket.
  template <typename Socket>
  void SetIPsAndPorts(Socket& socket);
  void CountBytesSent(uint64_t bytes);

  // Runs the handler on the strand with the connection kept alive; Post always queues.
  void PostOnStrand(std::function<void()> handler);
  void DispatchOnStrand(std::function<void()> handler);
  bool RunningOnStrand() const;
  // A wait handler that runs the member on the strand, holding the connection.
  template <typename Derived>
  std::function<void(const boost::system::error_code&)>
  WrapTimerHandler(void (Derived::*member)(const boost::system::error_code&))
  {
    boost::shared_ptr<Derived> self = boost::static_pointer_cast<Derived>(shared_from_this());
    return [self, member](const boost::system::error_code& error) {
      self->DispatchOnStrand([self, member, error] { ((*self).*member)(error); });
    };
  }

  kxasyncwrapper::IDeadlineTimerFactory& GetTimerFactory() const;
  ISendQueue& GetSendQueueBase() const;

  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_TimeoutTimer;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_ShutdownTimer;
  bool m_ReadPending = false;
  std::atomic<bool> m_Stopping{false};
  std::atomic<bool> m_Closing{false};
  boost::asio::ip::address m_RemoteAddress;
  std::atomic<uint16_t> m_RemotePort{0};
  std::atomic<uint16_t> m_LocalPort{0};
  std::string m_RemoteHost;
  bool m_Writing = false;

private:
  void SetEndpoints(const boost::system::error_code& localError, uint16_t localPort,
                    const boost::system::error_code& remoteError, const boost::asio::ip::address& remoteAddress,
                    uint16_t remotePort);
  void RefuseSend(std::size_t amount, bool buffers, const SendCallbacks& callbacks);

  boost::shared_ptr<IRemoteSession> m_RemoteSession;
  boost::shared_ptr<ICarrier> m_ParentCarrier;
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  std::unique_ptr<kxasyncwrapper::IStrand> m_Strand;
  std::unique_ptr<ISendQueue> m_SendQueue;
  const uint64_t m_PortIndex;
  const uint64_t m_ID;
  ConnectionStatistics m_Statistics;
  const uint32_t m_Protocol;
  bool m_CountedAsIPv6 = false;
  mutable std::mutex m_AddressMutex;
};

template <typename Socket>
void ConnectionBase::SetIPsAndPorts(Socket& socket)
{
  boost::system::error_code localError;
  const auto local = socket.local_endpoint(localError);
  boost::system::error_code remoteError;
  const auto remote = socket.remote_endpoint(remoteError);
  SetEndpoints(localError, local.port(), remoteError, remote.address(), remote.port());
}

} // namespace kxdadivor
