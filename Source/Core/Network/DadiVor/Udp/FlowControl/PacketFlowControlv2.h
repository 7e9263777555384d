#pragma once

// Flow control version 2: everything of version 1, plus a congestion window (the send cache's
// limit) that shrinks on loss and grows back along a cubic curve, a byte budget per 10 ms tick,
// packet-pair marks for the peer's bandwidth measurement and the output tracker. The tick's
// handler runs on the connection's strand.

#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControl.h"
#include "Core/Network/DadiVor/Udp/FlowControl/UdpOutputTracker.h"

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
}

namespace kxdadivor
{

class PacketFlowControlv2 : public PacketFlowControl
{
public:
  static constexpr int64_t TickMicroseconds = 10000;
  static constexpr uint32_t StartBudget = 1512000;
  static constexpr uint32_t MinBudget = 125;
  static constexpr uint32_t Segment = 1008;
  static constexpr uint32_t MinWindow = 32256;
  static constexpr uint32_t MaxWindow = 20160000;

  PacketFlowControlv2(IUdpConnection& connection, const UdpControlContext& context);
  ~PacketFlowControlv2() override;

  uint32_t GetSendCacheFreeBytes() const override;
  void HandleAckStatistics(PacketNumber ackNumber, const UdpPathStatistics& statistics) override;
  void Start() override;
  void Stop() override;
  void OnSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  bool CanSend() override;
  void HandleResendPackets(const kxhelper::CCommand& command) override;

  void SetSendCacheSize(uint32_t size);
  uint32_t GetSendCacheSize() const { return m_SendCacheSize; }
  uint32_t GetIntervalBudget() const { return m_IntervalBudget; }
  uint32_t GetIntervalBytes() const { return m_IntervalBytes; }
  uint32_t GetPhase() const { return m_Phase; }
  int64_t GetSendingRate() const { return m_SendingRate; }
  int64_t GetCurrentRate() const { return m_CurrentRate; }
  const UdpOutputTracker& GetOutputTracker() const { return m_OutputTracker; }

private:
  void Schedule();
  void StartSending(const boost::system::error_code& error);
  void IncreaseSendCacheSize();
  uint32_t CubicTarget();
  void OnLoss();
  void RecalculateSendingRate();
  bool IsRecentRateLow(uint32_t recent) const;
  bool IsSizeAsExpected(uint64_t size, uint64_t expected) const;
  int64_t Now() const;

  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_IntervalTimer;
  uint32_t m_IntervalBytes = 0;
  uint32_t m_IntervalBudget = 0;
  UdpOutputTracker m_OutputTracker;
  bool m_PacketPairPending = false;
  uint32_t m_Phase = 0;
  uint32_t m_SendCacheSize = 0;
  uint32_t m_SendCacheSizeAtLoss = 0;
  int64_t m_Rtt = 0;
  int64_t m_EffectiveSent = 0;
  int64_t m_CurrentRate = 0;
  bool m_RttOutlier = false;
  uint64_t m_PhaseRoundTrips = 0;
  int64_t m_SendingRate = 0;
  PacketNumber m_RecoveryEnd = PacketNumber::None();
  int64_t m_LastReduction = 0;
  int64_t m_LastSendAllowed = 0;
  bool m_Stopped = false;
};

} // namespace kxdadivor
