#pragma once

// The client side of the keep-alive connection: connects to one keep-alive server, follows the
// connection through its phases (connecting, connected, channel initialised, ready), opens the
// send queue when ready, and connects again one second after a failure or an end. The
// connection itself comes from the subclass (`CreateConnection`), whose remote session carries
// a keep-alive command handler that reports back through five callbacks.
//
// Every callback first checks that it speaks of the remote session attached last: reports of
// an earlier connection are logged and ignored.

#include "Core/Network/DadiVor/KeepAlive/KeepAliveSession.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class KeepAliveSessionOutgoing : public KeepAliveSession
{
public:
  enum State : int32_t
  {
    Idle = 0,
    Connecting = 1,
    Connected = 2,
    ChannelInitialized = 3,
    Ready = 4,
    WaitingToReconnect = 5,
    Stopped = 6,
  };
  using SessionCallback = std::function<void(const boost::shared_ptr<IRemoteSession>&)>;

  // The reconnect timer comes from the given factory (the process-wide I/O service's when empty).
  KeepAliveSessionOutgoing(int32_t connectionType, const std::wstring& server, uint16_t port,
                           const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory = {});
  ~KeepAliveSessionOutgoing() override;

  void KeepAliveChannelInitialized(const boost::shared_ptr<IRemoteSession>& session) override;
  void SendCompleteQueue() override;
  bool IsReadyToSend() override;
  void HandleStartKeepAlive() override;
  void HandleStopKeepAlive() override;

  virtual void Connect();
  virtual void CreateConnectionHelper();
  virtual void PrepareSendCompleteQueue(const boost::shared_ptr<IRemoteSession>& session);
  virtual void HandleKeepAliveInitialized();
  virtual void HandleKeepAliveEnded();
  virtual void BeforeReconnect();
  virtual void HandleReconnectRequested();
  virtual bool HandleConnectFailure();
  virtual void HandleConnectSuccess();
  // Callbacks in this order: on success, on ended, on failure, on reconnect, on initialised.
  virtual boost::shared_ptr<IRemoteSession> CreateConnection(int32_t connectionType, const std::wstring& server,
                                                             uint16_t port, SessionCallback onSuccess,
                                                             SessionCallback onEnded, SessionCallback onFailure,
                                                             SessionCallback onReconnect,
                                                             SessionCallback onInitialized) = 0;

  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  void WaitAndReconnect(uint32_t seconds);

  // Strand only.
  void ConnectSuccessHandler(const boost::shared_ptr<IRemoteSession>& session);
  void ConnectEndedHandler(const boost::shared_ptr<IRemoteSession>& session);
  void ConnectFailureHandler(const boost::shared_ptr<IRemoteSession>& session);
  void ReconnectHandler(const boost::shared_ptr<IRemoteSession>& session);

protected:
  int32_t m_ConnectionType;
  std::wstring m_Server;
  uint16_t m_Port;

private:
  // False, with the handler's mismatch line, for a session other than the one attached last.
  bool IsExpected(const boost::shared_ptr<IRemoteSession>& session, const wchar_t* handler) const;
  void LogState(const wchar_t* handler) const;
  SessionCallback OnStrand(void (KeepAliveSessionOutgoing::*handler)(const boost::shared_ptr<IRemoteSession>&));

  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_ReconnectTimer;
  int32_t m_State = Idle;
  // Set when a wait is started; a completion of an earlier wait is ignored.
  uint64_t m_WaitGeneration = 0;
};

} // namespace kxdadivor
