#pragma once

// The carrier interface. Only the operations that connections call are declared yet; the carrier
// base (kxdadivor::Carrier) implements them and adds the rest.

#include <boost/asio/ip/address.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IConnection;
class ICmdBuffer;
class IRemoteSession;

class ICarrier : public boost::enable_shared_from_this<ICarrier>, private boost::noncopyable
{
public:
  using Handler = std::function<void(const boost::system::error_code&)>;

  virtual ~ICarrier();

  // The transport kind: 0 Type_Unknown, 1 Type_Tcp, 2 Type_Http, 3 Type_Udp.
  virtual uint32_t GetType() const = 0;
  virtual boost::shared_ptr<IRemoteSession> GetRemoteSession() const = 0;
  virtual void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) = 0;
  virtual void EndCarrier(bool graceful, const boost::shared_ptr<IConnection>& connection) = 0;
  // Received bytes; the carrier cuts them into commands on its own strand.
  virtual void ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  // A closing connection leaves the carrier.
  virtual void RemoveConnection(const boost::shared_ptr<IConnection>& connection) = 0;
  // A connection learnt its peer's address.
  virtual void UpdateRemoteAddress(const boost::asio::ip::address& address) = 0;
  virtual bool IsEndSessionSent() const = 0;
  // Only the TCP carrier can answer true; it decides the idle time of accepted TCP connections.
  virtual bool SupportsExtendedReconnectWait() const;
};

} // namespace kxdadivor
