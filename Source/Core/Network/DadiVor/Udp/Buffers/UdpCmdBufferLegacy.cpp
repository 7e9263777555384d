#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferLegacy.h"

namespace kxdadivor
{

UdpCmdBufferLegacy::UdpCmdBufferLegacy()
  : UdpCmdBuffer(LargeCapacity, HeaderSize, 0)
{
}

UdpCmdBufferLegacy::UdpCmdBufferLegacy(const kxhelper::CCommand& command)
  : UdpCmdBuffer(CapacityFor(command), HeaderSize, 0)
{
  Fill(command);
}

UdpCmdBufferLegacy::~UdpCmdBufferLegacy() = default;

} // namespace kxdadivor
