#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlBase.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxdadivor
{

PacketLossControlBase::PacketLossControlBase(const UdpControlContext& context)
  : m_Context(context.WithDefaults())
{
}

PacketLossControlBase::~PacketLossControlBase() = default;

void PacketLossControlBase::Stop()
{
  m_FlowControlAccess.reset();
}

void PacketLossControlBase::HandleUdpAck2(const kxhelper::CCommand&)
{
  kxhelper::LogF(400, L"PacketLossControlBase::HandleUdpAck2(): CMD_UDP_ACK2 not handled");
}

void PacketLossControlBase::SetFlowControlAccess(boost::shared_ptr<IFlowControlAccess> access)
{
  m_FlowControlAccess = std::move(access);
}

} // namespace kxdadivor
