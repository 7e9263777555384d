#pragma once

// One socket-level link under a carrier (TCP, port 443, the two ends of the HTTP tunnel, the
// metrics page, UDP). The public operations may be called from any thread: they run their work
// on the connection's strand.

#include "Core/Network/DadiVor/Connection/SendQueueItem.h"

#include <boost/asio/ip/address.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kxdadivor
{

class ICarrier;
class ICmdBuffer;
class IConnectionStatistics;
struct ConnectionInfo;

class IConnection
{
public:
  virtual ~IConnection();

  // A ConnectionType value.
  virtual uint32_t GetType() const = 0;
  virtual void StartRead() = 0;
  // Graceful stop: writes what is queued, shuts the socket down, closes on the peer's close or
  // after 12 seconds.
  virtual void Stop() = 0;
  virtual void SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallback& callback) = 0;
  virtual void SendData(const boost::shared_ptr<ICmdBuffer>& buffer, const SendCallbacks& callbacks) = 0;
  // The callback stands for the whole list; an empty list queues nothing and calls nothing.
  virtual void SendData(const std::vector<boost::shared_ptr<ICmdBuffer>>& buffers, const SendCallback& callback) = 0;
  // Graceful: after what is queued; otherwise queued items complete with error 3 at once.
  virtual void Close(bool graceful) = 0;
  virtual bool IsClosing() const = 0;
  virtual uint64_t GetID() const = 0;
  virtual boost::asio::ip::address GetRemoteAddress() const = 0;
  virtual std::string GetRemoteHost() const = 0;
  virtual uint16_t GetPort() const = 0;
  virtual void SetReadSize(uint64_t bytes) = 0;
  virtual IConnectionStatistics& GetStatistics() = 0;
  virtual void GetConnectionInfo(ConnectionInfo& info) = 0;
  // Attaches the connection to a carrier; an empty one detaches it.
  virtual void setRemoteSession(const boost::shared_ptr<ICarrier>& carrier) = 0;
  // 0 when the peer address cannot be read, 1 IPv4, 2 IPv6.
  virtual int GetIPVersion() const = 0;
};

} // namespace kxdadivor
