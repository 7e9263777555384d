#include "Core/Network/DadiVor/Udp/Simple/ISimpleUdpConnection.h"

namespace kxdadivor
{

ISimpleUdpConnection::~ISimpleUdpConnection() = default;
ISimpleUdpConnectionFactory::~ISimpleUdpConnectionFactory() = default;

} // namespace kxdadivor
