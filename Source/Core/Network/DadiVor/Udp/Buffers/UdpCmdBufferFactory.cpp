#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

namespace kxdadivor
{

UdpCmdBufferFactory::~UdpCmdBufferFactory() = default;

} // namespace kxdadivor
