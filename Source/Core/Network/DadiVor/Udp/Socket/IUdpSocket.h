#pragma once

// The socket under every UDP connection: datagrams in and out of UDP command buffers. No
// framing, queuing or retrying of its own. No lock: users start operations and shut it down from
// their own strand; handlers run on I/O-service threads.

#include "Core/Helper/Network/IPProtocol.h"

#include <boost/asio/ip/udp.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kxdadivor
{

class IUdpCmdBuffer;

class IUdpSocket : private boost::noncopyable
{
public:
  using IOHandler = std::function<void(const boost::system::error_code&, std::size_t)>;

  virtual ~IUdpSocket();

  virtual bool IsOpen() const = 0;
  // Synchronous; throws boost::system::system_error ("connect") on failure.
  virtual void Connect(const boost::asio::ip::udp::endpoint& endpoint) = 0;
  virtual void Shutdown(uint64_t ownerId) = 0;
  // The caller keeps the buffer alive until the handler has run.
  virtual void AsyncSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler) = 0;
  virtual void AsyncSendTo(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                           const boost::asio::ip::udp::endpoint& endpoint, IOHandler handler) = 0;
  virtual void AsyncReceive(const boost::shared_ptr<IUdpCmdBuffer>& buffer, IOHandler handler) = 0;
  // The sender is written on completion; the caller keeps it alive until the handler has run.
  virtual void AsyncReceiveFrom(const boost::shared_ptr<IUdpCmdBuffer>& buffer, boost::asio::ip::udp::endpoint& sender,
                                IOHandler handler) = 0;
  virtual kxhelper::IPProtocol GetProtocol() const = 0;
  virtual boost::asio::ip::udp::endpoint& RemoteEndpoint() = 0;
  virtual boost::asio::ip::udp::endpoint LocalEndpoint(boost::system::error_code& error) const = 0;
  virtual boost::asio::ip::udp::socket& NativeSocket() = 0;
};

// A NativeUdpSocket on the process-wide I/O service, with the restoring socket-option hook
// applied.
std::unique_ptr<IUdpSocket> CreateNativeUdpSocket(kxhelper::IPProtocol protocol);

} // namespace kxdadivor
