#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"

namespace kxdadivor
{

IUdpConnection::~IUdpConnection() = default;

} // namespace kxdadivor
