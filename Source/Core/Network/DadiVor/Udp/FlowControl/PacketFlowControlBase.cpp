#include "Core/Network/DadiVor/Udp/FlowControl/PacketFlowControlBase.h"

namespace kxdadivor
{

PacketFlowControlBase::PacketFlowControlBase(const UdpControlContext& context)
  : m_Context(context.WithDefaults())
{
}

PacketFlowControlBase::~PacketFlowControlBase() = default;

void PacketFlowControlBase::Stop()
{
  m_SendTrigger = nullptr;
  m_LossControlAccess.reset();
}

void PacketFlowControlBase::SetSendTrigger(std::function<void()> trigger)
{
  m_SendTrigger = std::move(trigger);
}

void PacketFlowControlBase::SetLossControlAccess(boost::shared_ptr<IPacketLossControlAccess> access)
{
  m_LossControlAccess = std::move(access);
}

void PacketFlowControlBase::InvokeSendTrigger()
{
  m_SendTrigger();
}

} // namespace kxdadivor
