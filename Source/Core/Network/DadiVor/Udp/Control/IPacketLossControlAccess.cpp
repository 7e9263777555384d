#include "Core/Network/DadiVor/Udp/Control/IPacketLossControlAccess.h"

namespace kxdadivor
{

IPacketLossControlAccess::~IPacketLossControlAccess() = default;

} // namespace kxdadivor
