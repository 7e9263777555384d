#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

namespace kxdadivor
{

IUdpSocket::~IUdpSocket() = default;

} // namespace kxdadivor
