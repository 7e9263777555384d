#pragma once

// Keeps a UDP connection's liveness in view: asks the connection every 4 s to send a
// CMD_UDP_HEARTBEAT, notes received ones, reports a pause of the partner's heartbeats (status 0,
// silence over 4 s) and their return (status 1), and declares the partner lost after more than
// the timeout (17 s) of silence. Start, ProcessHeartbeat and Stop run on the connection's
// strand; the timer's expiry is posted to that strand too, so that Stop and an expiry never
// race on the timer and nothing runs after Stop.

#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
class IStrand;
} // namespace kxasyncwrapper

namespace kxdadivor
{

class Heartbeat : public boost::enable_shared_from_this<Heartbeat>
{
public:
  static constexpr uint32_t PeriodMs = 4000;
  static constexpr uint32_t PauseMs = 4000;
  static constexpr uint32_t DefaultTimeoutMs = 17000;

  // The timer factory and the tick clock default to the process-wide I/O service and
  // kxhelper::GetTickCountMs.
  static boost::shared_ptr<Heartbeat> Create(boost::shared_ptr<kxasyncwrapper::IStrand> strand,
                                             std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers = {},
                                             UdpClock tickClock = UdpClock());
  ~Heartbeat();
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

  // The first call only; a non-zero override replaces the timeout.
  void Start(std::function<void()> send, std::function<void()> lost, std::function<void(int32_t)> status,
             uint32_t timeoutOverride);
  void ProcessHeartbeat();
  void Stop();
  uint32_t GetTimeout() const { return m_Timeout; }

private:
  Heartbeat(boost::shared_ptr<kxasyncwrapper::IStrand> strand,
            std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers, UdpClock tickClock);
  void Arm();
  void OnTimer(const boost::system::error_code& error);

  boost::shared_ptr<kxasyncwrapper::IStrand> m_Strand;
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_Timers;
  UdpClock m_Clock;
  std::mutex m_CallbackMutex;
  std::function<void()> m_Send;
  std::function<void()> m_Lost;
  std::function<void(int32_t)> m_Status;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_Timer;
  std::atomic<uint64_t> m_LastReceived{0};
  std::atomic<bool> m_Started{false};
  // Set by Stop on the strand; an expiry that reaches the strand afterwards does nothing.
  bool m_Stopped = false;
  bool m_WaitPending = false;
  std::atomic<uint32_t> m_Timeout{DefaultTimeoutMs};
};

} // namespace kxdadivor
