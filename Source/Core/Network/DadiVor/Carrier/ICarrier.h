#pragma once

// The carrier interface: one logical link of a remote session over one transport, as its
// connections call it. Carriers are always held by boost::shared_ptr<ICarrier>;
// kxdadivor::Carrier is the common base of all of them and declares the rest of their operations.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransport.h"
#include "Core/Network/DadiVor/Carrier/CarrierQueueStatistics.h"

#include <boost/asio/ip/address.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

class CBandwidthEstimator;
class CarrierDeactivationState;
class ICmdBuffer;
class IConnection;
class IRemoteSender;
class IRemoteSession;

class ICarrier : public boost::enable_shared_from_this<ICarrier>, private boost::noncopyable
{
public:
  using Handler = std::function<void(const boost::system::error_code&)>;
  // Makes a carrier's bandwidth estimator: given the carrier, the test packet size and the
  // per-packet overhead.
  using BandwidthEstimatorFactory =
      std::function<std::unique_ptr<CBandwidthEstimator>(ICarrier&, uint32_t packetSize, uint32_t packetOverhead)>;
  using DeactivationCallback = std::function<void(const boost::shared_ptr<CarrierDeactivationState>&)>;

  // The transport type GetType answers.
  enum Type : uint32_t
  {
    Type_Unknown = 0,
    Type_Tcp = 1,
    Type_Http = 2,
    Type_Udp = 3,
  };

  virtual ~ICarrier();

  // The transport kind: 0 Type_Unknown, 1 Type_Tcp, 2 Type_Http, 3 Type_Udp.
  virtual uint32_t GetType() const = 0;
  virtual boost::shared_ptr<IRemoteSession> GetRemoteSession() const = 0;
  virtual void SendCmd(const kxhelper::CCommand& command, Handler handler, Handler ackHandler) = 0;
  // endSession is handed to the remote session with the deactivation state.
  virtual void EndCarrier(bool endSession, const boost::shared_ptr<IConnection>& connection) = 0;
  // Received bytes; the carrier cuts them into commands on its session's strand.
  virtual void ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  // A closing connection leaves the carrier.
  virtual void RemoveConnection(const boost::shared_ptr<IConnection>& connection) = 0;
  // A connection learnt its peer's address.
  virtual void UpdateRemoteAddress(const boost::asio::ip::address& address) = 0;
  virtual bool IsEndSessionSent() const = 0;
  // Only the TCP carrier can answer true; it decides the idle time of accepted TCP connections.
  virtual bool SupportsExtendedReconnectWait() const;
};

// "Type_Unknown", "Type_Tcp", "Type_Http", "Type_Udp"; "Type_?" for any other value.
std::wstring CarrierTransportTypeToString(uint32_t type);

} // namespace kxdadivor
