#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlLegacy.h"

namespace kxdadivor
{

PacketLossControlLegacy::PacketLossControlLegacy(const UdpControlContext& context)
  : PacketLossControlBase(context)
{
}

PacketNumber PacketLossControlLegacy::GetAckNumber() const
{
  return PacketNumber::None();
}

void PacketLossControlLegacy::Start()
{
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControlLegacy::Process(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  return buffer;
}

boost::shared_ptr<IUdpCmdBuffer> PacketLossControlLegacy::GetNextCachedCommand()
{
  return {};
}

void PacketLossControlLegacy::HandleUdpAckPackets(const kxhelper::CCommand&)
{
}

} // namespace kxdadivor
