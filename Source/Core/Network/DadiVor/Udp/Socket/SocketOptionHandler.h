#pragma once

// Holds a socket option for as long as a datagram is in flight: construction sets it, destruction
// restores it. On this platform the hooks set nothing.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxdadivor
{

class IUdpSocket;

void SetSocketOption(IUdpSocket& socket, int32_t value);
void ResetSocketOption(IUdpSocket& socket, int32_t value);

class SocketOptionHandler
{
public:
  // The socket is not owned; the creator keeps it alive longer than the guard.
  static boost::shared_ptr<SocketOptionHandler> Create(IUdpSocket& socket, int32_t value);
  ~SocketOptionHandler();
  SocketOptionHandler(const SocketOptionHandler&) = delete;
  SocketOptionHandler& operator=(const SocketOptionHandler&) = delete;

private:
  SocketOptionHandler(IUdpSocket& socket, int32_t value);

  int32_t m_Value;
  IUdpSocket& m_Socket;
};

} // namespace kxdadivor
