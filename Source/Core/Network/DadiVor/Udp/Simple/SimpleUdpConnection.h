#pragma once

// The simple UDP connection over a native UDP socket. All work runs on the connection's strand;
// every pending operation holds the connection. Each datagram is parsed on its own: a malformed
// datagram is reported and forgotten, so that it never corrupts the next one or joins the bytes
// of two senders.

#include "Core/Network/DadiVor/Udp/Simple/ISimpleUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <functional>
#include <memory>

namespace boost
{
namespace asio
{
class io_context;
}
} // namespace boost

namespace kxdadivor
{

class IUdpCmdBuffer;
class IUdpSocket;
class UdpCmdBufferFactory;

class SimpleUdpConnection : public ISimpleUdpConnection, public boost::enable_shared_from_this<SimpleUdpConnection>
{
public:
  static constexpr unsigned short Port = 5938;
  // Makes the connection's buffer factory over its statistics record (the numbered-buffer
  // factory in the product).
  using FactoryMaker = std::function<boost::shared_ptr<UdpCmdBufferFactory>(UdpStatistics*)>;

  // On the process-wide I/O service.
  static boost::shared_ptr<SimpleUdpConnection> Create(kxhelper::IPProtocol protocol, const FactoryMaker& factory);
  static boost::shared_ptr<SimpleUdpConnection> Create(boost::asio::io_context& io, kxhelper::IPProtocol protocol,
                                                       const FactoryMaker& factory);
  ~SimpleUdpConnection() override;

  void SendTo(const std::wstring& host, const kxhelper::CCommand& command, const SendCallback& callback) override;
  void SendTo(const boost::asio::ip::address& address, const kxhelper::CCommand& command,
              const SendCallback& callback) override;
  void RecvFrom(const ReceiveCallback& callback) override;
  void Close() override;
  // The bound local address of the socket.
  boost::asio::ip::udp::endpoint GetLocalEndpoint() const;

private:
  SimpleUdpConnection(boost::asio::io_context& io, std::unique_ptr<IUdpSocket> socket);
  void ResolveDNSName(const std::wstring& host, const kxhelper::CCommand& command, const SendCallback& callback);
  void SendToInternal(const kxhelper::CCommand& command, const boost::asio::ip::address& address,
                      const SendCallback& callback);
  void RecvFromInternal();
  void HandleRead(size_t bytes, const boost::shared_ptr<IUdpCmdBuffer>& buffer);

  ReceiveCallback m_ReceiveCallback;
  std::unique_ptr<IUdpSocket> m_Socket;
  boost::asio::ip::udp::resolver m_Resolver;
  boost::asio::io_context::strand m_Strand;
  boost::shared_ptr<UdpCmdBufferFactory> m_Factory;
  UdpStatistics m_Statistics;
  boost::asio::ip::udp::endpoint m_SenderEndpoint;
};

} // namespace kxdadivor
