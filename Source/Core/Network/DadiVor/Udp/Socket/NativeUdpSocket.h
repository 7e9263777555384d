#pragma once

// A thin layer over one boost.asio UDP socket, opened and bound to an ephemeral port of the
// asked family at construction, with enlarged kernel buffers and a default destination on port
// 5938. Socket errors at construction are logged, never thrown: users check IsOpen.

#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxdadivor
{

class NativeUdpSocket : public IUdpSocket
{
public:
  static constexpr int ReceiveBufferSize = 0x100000;
  static constexpr int SendBufferSize = 0x20000;
  static constexpr std::size_t ReceiveAreaSize = 65535;
  static constexpr unsigned short DefaultPort = 5938;

  // On the process-wide I/O service.
  explicit NativeUdpSocket(kxhelper::IPProtocol protocol);
  NativeUdpSocket(boost::asio::io_context& ioContext, kxhelper::IPProtocol protocol);
  ~NativeUdpSocket() override;

  bool IsOpen() const override;
  void Connect(const boost::asio::ip::udp::endpoint& endpoint) override;
  void Shutdown(uint64_t ownerId) override;
  void AsyncSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler) override;
  void AsyncSendTo(const boost::shared_ptr<IUdpCmdBuffer>& buffer, const boost::asio::ip::udp::endpoint& endpoint,
                   IOHandler handler) override;
  void AsyncReceive(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler) override;
  void AsyncReceiveFrom(const boost::shared_ptr<IUdpCmdBuffer>& buffer, boost::asio::ip::udp::endpoint& sender,
                        IOHandler handler) override;
  kxhelper::IPProtocol GetProtocol() const override;
  boost::asio::ip::udp::endpoint& RemoteEndpoint() override;
  boost::asio::ip::udp::endpoint LocalEndpoint(boost::system::error_code& error) const override;
  boost::asio::ip::udp::socket& NativeSocket() override;

private:
  void Open();

  boost::asio::ip::udp::socket m_Socket;
  boost::asio::ip::udp::endpoint m_RemoteEndpoint;
  boost::asio::ip::udp::endpoint m_SenderEndpoint;
  kxhelper::IPProtocol m_Protocol;
};

} // namespace kxdadivor
