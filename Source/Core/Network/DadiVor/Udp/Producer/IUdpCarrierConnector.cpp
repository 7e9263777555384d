#include "Core/Network/DadiVor/Udp/Producer/IUdpCarrierConnector.h"

namespace kxdadivor
{

IUdpCarrierConnector::~IUdpCarrierConnector() = default;

} // namespace kxdadivor
