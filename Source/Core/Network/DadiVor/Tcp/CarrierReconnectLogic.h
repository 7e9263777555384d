#pragma once

// The outgoing side's retry policy of a TCP carrier that lost its connection, and the reconnect
// counters of both sides. Attempts are spaced 0, 1, 4, 5, 5 ... seconds; after 23 attempts
// without success the carrier gives up. Each attempt opens a new connection of the lost one's
// protocol to the same host (or the redirect address), attaches it to the carrier and connects
// it within 5 seconds; a failed connect closes it, which brings the carrier to the next attempt.
//
// Embedded by value in every TCP carrier; used on the carrier's strand, except the delayed
// attempt, which runs on an I/O worker while the carrier waits for it. The counters are atomic
// because statistics read them from other threads.

#include "Core/Helper/Proxy/ProxyOptions.h"

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class Carrier;
class CTcpConnectionBase;
class IRemoteSession;

class CarrierReconnectLogic
{
public:
  static constexpr uint64_t MaxAttemptIndex = 22;
  static constexpr unsigned MaxDelaySeconds = 5;
  static constexpr int ConnectLimitSeconds = 5;

  // Makes the connection of an attempt (port index, protocol, timer factory); tests install one.
  // Without it, protocol 4 gets a Port443Connection and every other a plain CTcpConnection.
  using ConnectionFactory = std::function<boost::shared_ptr<CTcpConnectionBase>(
      uint64_t, uint32_t, const std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>&)>;
  static void SetConnectionFactory(ConnectionFactory factory);

  // The retry timer and the attempts' connections run on the factory's clock.
  explicit CarrierReconnectLogic(boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory);
  ~CarrierReconnectLogic();
  CarrierReconnectLogic(const CarrierReconnectLogic&) = delete;
  CarrierReconnectLogic& operator=(const CarrierReconnectLogic&) = delete;

  // False when no attempt is started (attempts exhausted, no end-of-session support).
  bool StartReconnectAsClient(const boost::shared_ptr<Carrier>& carrier, const std::string& host, uint16_t port,
                              uint64_t portIndex, uint32_t protocol, std::function<void()> onConnected,
                              const boost::optional<kxhelper::ProxyOptions>& proxyOptions, bool immediately);
  void StartReconnectAsClientInternal(const boost::shared_ptr<Carrier>& carrier, const std::string& host, uint16_t port,
                                      uint64_t portIndex, uint32_t protocol, const std::function<void()>& onConnected,
                                      const boost::optional<kxhelper::ProxyOptions>& proxyOptions,
                                      const boost::system::error_code& error);
  void ReconnectSucceeded();
  void FinishReconnectAsServer(uint32_t ackNumber, const boost::shared_ptr<IRemoteSession>& session);
  void SetReconnecting() { m_Reconnecting = true; }
  bool IsReconnecting() const { return m_Reconnecting; }
  uint64_t GetTotalReconnectCount() const { return m_TotalReconnects; }
  uint64_t GetAttempts() const { return m_Attempts; }
  // An attempt waits for the retry timer.
  bool IsWaitingForRetry() const { return m_WaitingForRetry; }
  void CancelRetryTimer();

private:
  std::atomic<uint64_t> m_Attempts{0};
  std::atomic<uint64_t> m_TotalReconnects{0};
  std::atomic<bool> m_Reconnecting{false};
  std::atomic<bool> m_WaitingForRetry{false};
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_RetryTimer;
};

} // namespace kxdadivor
