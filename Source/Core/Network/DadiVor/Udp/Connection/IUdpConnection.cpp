#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"

#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

namespace kxdadivor
{

IUdpConnection::~IUdpConnection() = default;

void IUdpConnection::SetStabilityCallback(const std::function<void(bool)>&)
{
}

void IUdpConnection::CollectUnacknowledgedBuffers(const std::function<void(UdpSendBufferSnapshot&)>& callback)
{
  UdpSendBufferSnapshot nothing(nullptr, PacketNumber::None());
  callback(nothing);
}

} // namespace kxdadivor
