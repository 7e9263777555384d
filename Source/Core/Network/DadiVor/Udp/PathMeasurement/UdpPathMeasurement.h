#pragma once

// The measuring part of version 2 loss control: spacing of arriving datagrams and of packet
// pairs on the receiving side, round-trip times from a version 2 acknowledgement to the peer's
// CMD_UDP_ACK2 for it. Times are time-of-day microseconds; the clock is injectable. No lock:
// used on the connection's strand.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"
#include "Core/Network/DadiVor/Udp/PathMeasurement/UdpPathStatistics.h"
#include "Core/Network/DadiVor/Udp/UdpClock.h"

#include <cstdint>
#include <memory>

namespace kxdadivor
{

class UdpPathMeasurement
{
public:
  static constexpr size_t RingSize = 64;

  // The clock gives time-of-day microseconds (the default one when empty).
  explicit UdpPathMeasurement(UdpClock microsecondClock = UdpClock());
  ~UdpPathMeasurement();
  UdpPathMeasurement(const UdpPathMeasurement&) = delete;
  UdpPathMeasurement& operator=(const UdpPathMeasurement&) = delete;

  void OnPacketArrived(uint64_t arrival);
  void SetPairStart(uint64_t arrival);
  void OnPairFollower(uint64_t arrival);
  // Datagrams per second from the recent arrival gaps; stored in the record.
  uint32_t GetReceiveRate();
  // Bytes per second from the mean pair gap, assuming 1,008-byte datagrams.
  uint32_t GetPairBandwidth() const;
  void RecordAckSent(PacketNumber ackNumber);
  void OnAck2(PacketNumber ackNumber);
  void SetPeerRates(const UdpPathStatistics& peer);
  uint32_t GetMeanRtt() const;
  uint32_t GetRttDeviation() const;
  UdpPathStatistics& GetStatistics();

private:
  struct Samples;
  void AddRttSample(uint64_t sample);

  uint64_t m_LastArrival = 0;
  std::unique_ptr<Samples> m_Samples;
  UdpPathStatistics m_Statistics;
  uint64_t m_PairStart = 0;
  UdpClock m_Clock;
};

} // namespace kxdadivor
