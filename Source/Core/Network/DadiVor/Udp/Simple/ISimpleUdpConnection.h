#pragma once

// A connectionless command channel: single framed commands as datagrams to port 5938 of a host,
// and every command that arrives, with its sender's address, to one receive callback. No
// numbering, acknowledgement, resend or ordering: a datagram that is lost is lost.

#include "Core/Helper/Network/IPProtocol.h"

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <string>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class ISimpleUdpConnection
{
public:
  using SendCallback = std::function<void(const boost::system::error_code&)>;
  using ReceiveCallback =
      std::function<void(const boost::system::error_code&, const kxhelper::CCommand&, const boost::asio::ip::address&)>;

  virtual ~ISimpleUdpConnection();

  // A numeric address or a host name (resolved in the socket's family).
  virtual void SendTo(const std::wstring& host, const kxhelper::CCommand& command, const SendCallback& callback) = 0;
  virtual void SendTo(const boost::asio::ip::address& address, const kxhelper::CCommand& command,
                      const SendCallback& callback) = 0;
  // Stores the callback and starts the receive loop.
  virtual void RecvFrom(const ReceiveCallback& callback) = 0;
  virtual void Close() = 0;
};

class ISimpleUdpConnectionFactory
{
public:
  virtual ~ISimpleUdpConnectionFactory();
  virtual boost::shared_ptr<ISimpleUdpConnection> Create(kxhelper::IPProtocol protocol) = 0;
};

} // namespace kxdadivor
