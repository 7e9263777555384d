#pragma once

// The listening TCP socket of the connection library. Before an accepted socket reads a byte it
// decides whether the peer may connect: a connect-rate limit per remote address (DoS prevention)
// and an open-connection limit per port. Accepted sockets become incoming connections of the
// port's protocol. Its tuning follows the library settings while it runs.
//
// Accept completions, the purge of the connect history and the reopen timer run on a strand of
// the server's own; the history has its own mutex (purge and accept path both touch it); the four
// limit values are atomics written by the settings handlers and read by the accept path.

#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
class IRecurringTimer;
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class CTcpConnectionBase;

class CAcceptServer : public boost::enable_shared_from_this<CAcceptServer>
{
public:
  // Monotonic milliseconds.
  using TickClock = std::function<uint64_t()>;
  // Where the timers and the connect history take their time; empty members: the process-wide
  // I/O service and the tick count.
  struct Clocks
  {
    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory;
    TickClock tickClock;
  };

  static constexpr unsigned PurgeIntervalSeconds = 5;
  static constexpr unsigned ReopenDelaySeconds = 1;
  static constexpr int ListenBacklog = 128;

  // The port decides port index, protocol and limit key; port 5936 throws "SSL deactivated".
  static boost::shared_ptr<CAcceptServer> CreateAcceptServer(const boost::asio::ip::address& address, uint16_t port,
                                                             const IRemoteSession::InternalStateFactory& factory);
  // Throws kxstd::CException "Accept server could not be started: ..." when the socket fails.
  static boost::shared_ptr<CAcceptServer> CreateAcceptServer(const boost::asio::ip::address& address, uint16_t port,
                                                             uint64_t portIndex, uint32_t protocol,
                                                             const std::wstring& limitKey,
                                                             const IRemoteSession::InternalStateFactory& factory,
                                                             const Clocks& clocks = Clocks());
  // Stops the server and takes it out of the process-wide list.
  static void Remove(const boost::shared_ptr<CAcceptServer>& server);
  static void StopAll();
  static void ClearAll();

  ~CAcceptServer();
  CAcceptServer(const CAcceptServer&) = delete;
  CAcceptServer& operator=(const CAcceptServer&) = delete;

  // Opens, configures, binds, listens and arms the first accept; throws the socket error.
  void Start();
  void Stop();

  // The bound port (the system's choice after a start on port 0).
  uint16_t GetPort() const { return m_Port; }
  const boost::asio::ip::address& GetAddress() const { return m_Address; }
  uint64_t GetMaxConnections() const { return m_MaxConnections; }
  uint64_t GetDoSConnectLimit() const { return m_DoSConnectLimit; }
  uint32_t GetDoSInterval() const { return m_DoSInterval; }
  bool GetDisableNagle() const { return m_DisableNagle; }

private:
  struct ConnectHistory;
  struct Token;

  CAcceptServer(const boost::asio::ip::address& address, uint16_t port, uint32_t protocol,
                const IRemoteSession::InternalStateFactory& factory, const Clocks& clocks);

  void Subscribe(const std::wstring& key, void (CAcceptServer::*handler)(const std::wstring&));
  void OnMaxConnectionsChanged(const std::wstring& key);
  void OnDoSPreventionConnectLimitChanged(const std::wstring& key);
  void OnDoSPreventionTimeIntervalChanged(const std::wstring& key);
  void OnDisableNagleChanged(const std::wstring& key);

  void ArmAccept();
  void HandleAccept(const boost::system::error_code& error);
  bool CheckOverloadAcceptConnection();
  void ArmReopenTimer();
  void HandleReopenTimer(const boost::system::error_code& error);
  void Purge();
  uint64_t Now() const;

  uint16_t m_Port;
  const boost::asio::ip::address m_Address;
  const uint32_t m_Protocol;
  boost::asio::ip::tcp::acceptor m_Acceptor;
  boost::shared_ptr<CTcpConnectionBase> m_PendingConnection;
  boost::asio::ip::tcp::endpoint m_PeerEndpoint;
  std::unique_ptr<kxasyncwrapper::IStrand> m_Strand;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  TickClock m_TickClock;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_ReopenTimer;
  bool m_ReopenTimerArmed = false;
  std::recursive_mutex m_AcceptorMutex;
  std::mutex m_HistoryMutex;
  std::unique_ptr<ConnectHistory> m_History;
  boost::shared_ptr<kxasyncwrapper::IRecurringTimer> m_PurgeTimer;
  std::atomic<uint64_t> m_MaxConnections{0};
  std::atomic<bool> m_DisableNagle{false};
  std::atomic<uint32_t> m_DoSInterval{0};
  std::atomic<uint64_t> m_DoSConnectLimit{0};
  std::function<uint64_t()> m_OpenConnectionCount;
  const IRemoteSession::InternalStateFactory m_Factory;
  std::vector<boost::signals2::scoped_connection> m_Subscriptions;
};

} // namespace kxdadivor
