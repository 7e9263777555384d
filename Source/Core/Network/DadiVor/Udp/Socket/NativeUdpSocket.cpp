#include "Core/Network/DadiVor/Udp/Socket/NativeUdpSocket.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Socket/SocketOptionHandler.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/socket_base.hpp>

#include <string>

namespace kxdadivor
{

namespace
{
std::wstring Widen(const std::string& text)
{
  return std::wstring(text.begin(), text.end());
}
} // namespace

NativeUdpSocket::NativeUdpSocket(kxhelper::IPProtocol protocol)
  : NativeUdpSocket(kxasyncwrapper::GetDefaultIOService(), protocol)
{
}

NativeUdpSocket::NativeUdpSocket(boost::asio::io_context& ioContext, kxhelper::IPProtocol protocol)
  : m_Socket(ioContext)
  , m_RemoteEndpoint(boost::asio::ip::address_v4::any(), 0)
  , m_SenderEndpoint(boost::asio::ip::address_v4::any(), 0)
  , m_Protocol(protocol)
{
  Open();
}

void NativeUdpSocket::Open()
{
  const bool v6 = m_Protocol == kxhelper::IPProtocolIPv6;
  const boost::asio::ip::udp family = v6 ? boost::asio::ip::udp::v6() : boost::asio::ip::udp::v4();
  const wchar_t* familyText = v6 ? L"IPv6" : L"IPv4";
  boost::system::error_code openError;
  m_Socket.open(family, openError);
  boost::system::error_code bindError;
  m_Socket.bind(boost::asio::ip::udp::endpoint(family, 0), bindError);
  if (openError)
  {
    kxhelper::LogF(200, L"NativeUdpSocket::NativeUdpSocket(): Unable to open socket protocol %1% error %2%:%3%",
                   familyText, openError.value(), Widen(openError.message()));
    return;
  }
  if (bindError)
  {
    kxhelper::LogF(200, L"NativeUdpSocket::NativeUdpSocket(): Unable to bind socket protocol %1% error %2%:%3%",
                   familyText, bindError.value(), Widen(bindError.message()));
    return;
  }
  boost::system::error_code optionError;
  m_Socket.set_option(boost::asio::socket_base::receive_buffer_size(ReceiveBufferSize), optionError);
  if (optionError)
  {
    kxhelper::LogF(200, L"NativeUdpSocket::NativeUdpSocket(): socket set_option receiveBufSize failed with %1%:%2%",
                   optionError.value(), Widen(optionError.message()));
  }
  optionError.clear();
  m_Socket.set_option(boost::asio::socket_base::send_buffer_size(SendBufferSize), optionError);
  if (optionError)
  {
    kxhelper::LogF(200, L"NativeUdpSocket::NativeUdpSocket(): socket set_option sendBufSize failed with %1%:%2%",
                   optionError.value(), Widen(optionError.message()));
  }
  m_RemoteEndpoint.port(DefaultPort);
}

NativeUdpSocket::~NativeUdpSocket()
{
  boost::system::error_code ignored;
  m_Socket.close(ignored);
}

bool NativeUdpSocket::IsOpen() const
{
  return m_Socket.is_open();
}

void NativeUdpSocket::Connect(const boost::asio::ip::udp::endpoint& endpoint)
{
  // boost.asio opens a closed socket in the endpoint's family and throws "connect".
  m_Socket.connect(endpoint);
}

void NativeUdpSocket::Shutdown(uint64_t ownerId)
{
  if (!m_Socket.is_open())
  {
    return;
  }
  boost::system::error_code error;
  m_Socket.close(error);
  if (error)
  {
    kxhelper::LogF(200, L"NativeUdpSocket[%1%]::~Shutdown: m_Socket.close() returned error: %2%", ownerId,
                   Widen(error.category().name()) + L":" + std::to_wstring(error.value()));
  }
}

void NativeUdpSocket::AsyncSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler)
{
  AsyncSendTo(buffer, m_RemoteEndpoint, std::move(handler));
}

void NativeUdpSocket::AsyncSendTo(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                  const boost::asio::ip::udp::endpoint& endpoint, IOHandler handler)
{
  m_Socket.async_send_to(buffer->Data(), endpoint, 0, std::move(handler));
}

void NativeUdpSocket::AsyncReceive(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler)
{
  AsyncReceiveFrom(buffer, m_SenderEndpoint, std::move(handler));
}

void NativeUdpSocket::AsyncReceiveFrom(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                       boost::asio::ip::udp::endpoint& sender, IOHandler handler)
{
  m_Socket.async_receive_from(buffer->Prepare(ReceiveAreaSize), sender, std::move(handler));
}

kxhelper::IPProtocol NativeUdpSocket::GetProtocol() const
{
  return m_Protocol;
}

boost::asio::ip::udp::endpoint& NativeUdpSocket::RemoteEndpoint()
{
  return m_RemoteEndpoint;
}

boost::asio::ip::udp::endpoint NativeUdpSocket::LocalEndpoint(boost::system::error_code& error) const
{
  boost::asio::ip::udp::endpoint endpoint = m_Socket.local_endpoint(error);
  if (error)
  {
    return boost::asio::ip::udp::endpoint(boost::asio::ip::address_v4::any(), 0);
  }
  return endpoint;
}

boost::asio::ip::udp::socket& NativeUdpSocket::NativeSocket()
{
  return m_Socket;
}

std::unique_ptr<IUdpSocket> CreateNativeUdpSocket(kxhelper::IPProtocol protocol)
{
  std::unique_ptr<IUdpSocket> socket(new NativeUdpSocket(protocol));
  ResetSocketOption(*socket, 1);
  return socket;
}

} // namespace kxdadivor
