#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

IUdpCmdBuffer::~IUdpCmdBuffer() = default;

} // namespace kxdadivor
