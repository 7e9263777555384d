#pragma once

// Flow control of a partner without loss control: numbers nothing, caches nothing, always lets
// the connection send.

#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlBase.h"

namespace kxdadivor
{

class PacketFlowControlLegacy : public PacketFlowControlBase
{
public:
  explicit PacketFlowControlLegacy(const UdpControlContext& context);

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
};

} // namespace kxdadivor
