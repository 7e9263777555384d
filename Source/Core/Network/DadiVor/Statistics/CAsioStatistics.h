#pragma once

// The process-wide counters and gauges of the connection library: bytes moved, connects, closes,
// reconnects, router-command events, and the numbers of open connections and remote sessions,
// 42 of each, updated by number (see the name lists in CAsioStatistics.cpp). Connections,
// carriers and command handlers update it from every network strand at once; the accept server
// reads the per-port connection gauges, the keep-alive side the active keep-alives.

#include "Core/Network/DadiVor/Statistics/CStatisticsBase.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace kxdadivor
{

class CAsioStatistics : public CStatisticsBase
{
public:
  static constexpr uint32_t CounterCount = 42;
  static constexpr uint32_t GaugeCount = 42;
  // Gauge 0, "Active KeepAlives".
  static constexpr uint32_t ActiveKeepAlivesGauge = 0;
  // Counters 19 "Recv RCmd Ack" and 20 "Recv RCmd NoRoute".
  static constexpr uint32_t RecvRCmdAckCounter = 19;
  static constexpr uint32_t RecvRCmdNoRouteCounter = 20;
  // The number of no gauge (the UDP port index has no IPv6 gauge).
  static constexpr uint32_t NoGauge = 0xFFFFFFFF;
  // Port indexes 0 to 7: ports 80, 443, 843, 5938, 5937, 5936, UDP and 8080.
  static constexpr uint32_t PortIndexCount = 8;

  CAsioStatistics();
  ~CAsioStatistics() override;

  // Lowers "Active KeepAlives" as DecreaseGauge does, then emits the keep-alive-ended signal.
  void KeepAliveEnded();
  // Slots run on the thread that calls KeepAliveEnded; dropping the connection disconnects.
  boost::signals2::connection ConnectKeepAliveEnded(const std::function<void()>& slot);

  // The gauge of the open connections of a port index; NoGauge beyond index 7.
  static uint32_t GetConnectionGauge(uint32_t portIndex);
  // The gauge of the established IPv6 connections of a port index; NoGauge for UDP and beyond 7.
  static uint32_t GetIPv6ConnectionGauge(uint32_t portIndex);

private:
  struct Signal;
  std::unique_ptr<Signal> m_KeepAliveEnded;
};

// The process-wide instance: created by the network start-up, released by its shutdown; empty
// before and after. Users copy the pointer and do nothing when it is empty.
boost::shared_ptr<CAsioStatistics> GetAsioStatistics();
void SetAsioStatistics(const boost::shared_ptr<CAsioStatistics>& statistics);

} // namespace kxdadivor
