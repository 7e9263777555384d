#pragma once

// The UDP statistics record of one UDP connection: numbered event counters that write one log
// line with every counter that moved once the reporting interval has passed, then start over.
// For diagnosis only; nothing decides on them. Add may be called from any thread.

#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace kxdadivor
{

class UdpStatistics
{
public:
  // Counter ids (indexes into the fixed name table).
  enum Counter : int
  {
    ReceiveFailed = 0,       // "rf"
    InvalidPacket = 1,       // "ip"
    WrongAddressee = 2,      // "wa"
    Duplicate = 5,           // "dp"
    NotFound = 6,            // "nf"
    ResendRequested = 8,     // "rrp"
    Resent = 9,              // "prp"
    SendCacheFull = 11,      // "scf"
    NewBuffer = 12,          // "nb"
    CongestionDropped = 13,  // "cdp"
    FlowControlRefused = 14, // "fc"
  };
  static constexpr int CounterCount = 15;

  // The clock gives monotonic milliseconds (the tick count when empty).
  explicit UdpStatistics(uint32_t intervalSeconds, UdpClock tickClock = UdpClock());
  ~UdpStatistics();
  UdpStatistics(const UdpStatistics&) = delete;
  UdpStatistics& operator=(const UdpStatistics&) = delete;

  void SetOwnerId(uint64_t id);
  void Add(int counter, uint32_t amount);
  void Report();

  // The printed name of a counter id; empty outside the table.
  static const wchar_t* GetCounterName(int counter);

private:
  uint32_t NowSeconds() const;

  std::atomic<uint64_t> m_OwnerId{0};
  std::mutex m_Mutex;
  std::map<int, uint32_t> m_Counters;
  std::atomic<uint32_t> m_PeriodStart{0};
  uint32_t m_Interval;
  UdpClock m_Clock;
};

} // namespace kxdadivor
