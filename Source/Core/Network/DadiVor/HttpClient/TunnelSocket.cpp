#include "Core/Network/DadiVor/HttpClient/TunnelSocket.h"

#include <unistd.h>

namespace kxhttp
{

TunnelSocket::TunnelSocket(int descriptor)
  : m_Descriptor(descriptor < 0 ? -1 : descriptor)
{
}

TunnelSocket::~TunnelSocket()
{
  Close();
}

TunnelSocket::TunnelSocket(TunnelSocket&& other) noexcept
  : m_Descriptor(other.Release())
{
}

TunnelSocket& TunnelSocket::operator=(TunnelSocket&& other) noexcept
{
  if (this != &other)
  {
    Close();
    m_Descriptor = other.Release();
  }
  return *this;
}

int TunnelSocket::Release()
{
  const int descriptor = m_Descriptor;
  m_Descriptor = -1;
  return descriptor;
}

void TunnelSocket::Close()
{
  if (m_Descriptor >= 0)
    ::close(m_Descriptor);
  m_Descriptor = -1;
}

} // namespace kxhttp
