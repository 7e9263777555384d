#pragma once

// Flow control version 1: numbers the datagrams of the numbered command types, keeps each
// numbered datagram in a send cache of 40,960 bytes until acknowledged, stops sending while the
// cache is over its limit, and resends on request. Resend ranges from the peer are clamped to
// what the cache holds, and acknowledgements beyond the last packet sent are ignored.

#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlBase.h"

#include <mutex>

namespace kxdadivor
{

class IUdpConnection;

class PacketFlowControl : public PacketFlowControlBase
{
public:
  static constexpr uint32_t SendCacheLimit = 40960;

  PacketFlowControl(IUdpConnection& connection, const UdpControlContext& context);

  PacketNumber GetLastSentPacketNumber() const override;
  void HandleAcknowledged(PacketNumber number) override;
  uint32_t GetSendCacheFreeBytes() const override;
  void HandleAckStatistics(PacketNumber ackNumber, const UdpPathStatistics& statistics) override;
  void Start() override;
  void OnSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  bool CanSend() override;
  void PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  void HandleResendPackets(const kxhelper::CCommand& command) override;
  std::unique_ptr<CUDPSendCache> CopySendCache() const override;
  // Resends the cached datagrams of first..last (wrap-around order, nothing when last is
  // before first); numbers outside the cache count as not found without a walk over them.
  virtual void ResendRange(PacketNumber first, PacketNumber last);

  uint32_t GetResendRequested() const { return m_ResendRequested; }
  const CUDPSendCache& GetSendCache() const { return m_SendCache; }

protected:
  // Reads and resends a 12-byte request; false when the payload is too short.
  bool HandleSingleResend(const kxhelper::CCommand& command);

  IUdpConnection& m_Connection;
  CUDPSendCache m_SendCache;
  uint32_t m_ResendRequested = 0;
  PacketNumber m_LastAssigned = PacketNumber::None();
  PacketNumber m_LastSent = PacketNumber::None();
  std::mutex m_GlobalIdLock;
  PacketNumber m_NextGlobalId;
};

} // namespace kxdadivor
