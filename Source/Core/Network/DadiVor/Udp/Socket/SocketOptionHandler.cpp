#include "Core/Network/DadiVor/Udp/Socket/SocketOptionHandler.h"

#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

namespace kxdadivor
{

void SetSocketOption(IUdpSocket& socket, int32_t /*value*/)
{
  // Other platforms set a socket option here; Linux has none to set.
  static_cast<void>(socket.NativeSocket());
}

void ResetSocketOption(IUdpSocket& socket, int32_t /*value*/)
{
  static_cast<void>(socket.NativeSocket());
}

boost::shared_ptr<SocketOptionHandler> SocketOptionHandler::Create(IUdpSocket& socket, int32_t value)
{
  return boost::shared_ptr<SocketOptionHandler>(new SocketOptionHandler(socket, value));
}

SocketOptionHandler::SocketOptionHandler(IUdpSocket& socket, int32_t value)
  : m_Value(value)
  , m_Socket(socket)
{
  SetSocketOption(m_Socket, m_Value);
}

SocketOptionHandler::~SocketOptionHandler()
{
  ResetSocketOption(m_Socket, m_Value);
}

} // namespace kxdadivor
