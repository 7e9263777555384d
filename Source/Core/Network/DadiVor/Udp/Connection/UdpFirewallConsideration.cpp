#include "Core/Network/DadiVor/Udp/Connection/UdpFirewallConsideration.h"

namespace kxdadivor
{

UdpFirewallConsideration::~UdpFirewallConsideration() = default;

void UdpFirewallConsideration::Start()
{
}

void UdpFirewallConsideration::Stop()
{
}

} // namespace kxdadivor
