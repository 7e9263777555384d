#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlLegacy.h"

#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"

namespace kxdadivor
{

PacketFlowControlLegacy::PacketFlowControlLegacy(const UdpControlContext& context)
  : PacketFlowControlBase(context)
{
}

PacketNumber PacketFlowControlLegacy::GetLastSentPacketNumber() const
{
  return PacketNumber::None();
}

void PacketFlowControlLegacy::HandleAcknowledged(PacketNumber)
{
}

uint32_t PacketFlowControlLegacy::GetSendCacheFreeBytes() const
{
  return 0;
}

void PacketFlowControlLegacy::HandleAckStatistics(PacketNumber, const UdpPathStatistics&)
{
}

void PacketFlowControlLegacy::Start()
{
}

void PacketFlowControlLegacy::OnSend(const boost::shared_ptr<IUdpCmdBuffer>&)
{
}

bool PacketFlowControlLegacy::CanSend()
{
  return true;
}

void PacketFlowControlLegacy::PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>&)
{
}

void PacketFlowControlLegacy::HandleResendPackets(const kxhelper::CCommand&)
{
}

std::unique_ptr<CUDPSendCache> PacketFlowControlLegacy::CopySendCache() const
{
  return std::unique_ptr<CUDPSendCache>(new CUDPSendCache(0));
}

} // namespace kxdadivor
