#pragma once

// Guards the take-over of a session by a reconnect request, which proves itself only with the
// session id and a 16-bit key: an address that sent MaxWrongKeys wrong keys within the accept
// server's DoS interval ("DoSPreventionTimeInterval", seconds) is refused every further reconnect
// request until its oldest wrong key leaves the interval. Process-wide (a peer can open many
// connections); the number of addresses kept is capped, the oldest entry giving way.

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace kxdadivor
{

class ReconnectRequestGuard
{
public:
  static constexpr std::size_t MaxWrongKeys = 3;
  static constexpr std::size_t MaxAddresses = 4096;
  static constexpr uint32_t DefaultIntervalSeconds = 300;

  // Milliseconds of a monotonic clock; the interval in seconds (read on every use).
  using Clock = std::function<uint64_t()>;
  using Interval = std::function<uint32_t()>;
  ReconnectRequestGuard(Clock clock, Interval interval);

  // The process-wide guard: the tick clock and the settings' DoS interval.
  static ReconnectRequestGuard& Instance();

  bool IsBlocked(const boost::asio::ip::address& address);
  void RecordWrongKey(const boost::asio::ip::address& address);

private:
  void Expire(std::deque<uint64_t>& times, uint64_t now, uint64_t interval) const;

  Clock m_Clock;
  Interval m_Interval;
  std::mutex m_Mutex;
  std::map<boost::asio::ip::address, std::deque<uint64_t>> m_WrongKeys;
};

} // namespace kxdadivor
