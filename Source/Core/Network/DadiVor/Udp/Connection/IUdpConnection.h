#pragma once

// What the parts of a UDP connection's transmission control ask of the connection that owns
// them (the UDP connection itself comes with a later change). Every call comes from the
// connection's strand.

#include "Core/Helper/Network/IPProtocol.h"

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class ICarrier;
class ICmdBuffer;
class IUdpCmdBuffer;
class IUdpSocket;
class UdpCmdBufferFactory;
class UdpFirewallConsideration;
class UdpSendBufferSnapshot;

class IUdpConnection
{
public:
  virtual ~IUdpConnection();

  virtual uint64_t GetConnectionId() const = 0;
  // True once the connection has been stopped: timers end.
  virtual bool IsStopped() const = 0;
  // Queues a copy of the control command ahead of normal traffic, outside flow control.
  virtual void SendCommand(const kxhelper::CCommand& command) = 0;
  // Marks the buffer as control and queues it ahead of normal traffic (resends).
  virtual void SendBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
  // Adds to a counter of the connection's UDP statistics record.
  virtual void AddStatistic(int counter, uint32_t amount) = 0;
  // Installs numbered buffers and a transmission control of version 2 (argument 1) or 1 (0).
  virtual void UsePacketLossControl(int32_t version) = 0;
  // Ends the connection's remote session with a reason code (29: a numbered datagram without
  // receive cache).
  virtual void EndRemoteSession(int32_t reason) = 0;

  // What the emerging connection, its creator and the UDP carrier producer use while a UDP path is set up.
  virtual kxasyncwrapper::IStrand& GetStrand() = 0;
  virtual IUdpSocket& GetSocket() = 0;
  virtual boost::shared_ptr<UdpCmdBufferFactory> GetBufferFactory() const = 0;
  virtual boost::shared_ptr<UdpFirewallConsideration> GetFirewallConsideration() const = 0;
  virtual void SetFirewallConsideration(const boost::shared_ptr<UdpFirewallConsideration>& consideration) = 0;
  virtual kxhelper::IPProtocol GetIPProtocol() const = 0;
  virtual uint16_t GetOwnTag() const = 0;
  virtual void SetPeerTag(uint16_t tag) = 0;
  virtual uint16_t GetMaxDatagramSize() const = 0;
  // Keeps the larger of the current size and this one, never above 1,008.
  virtual void RaiseMaxDatagramSize(uint16_t size) = 0;
  // Set for a peer that announced no heartbeat support (a legacy peer).
  virtual bool IsHeartbeatDisabled() const = 0;
  virtual void SetHeartbeatDisabled(bool disabled) = 0;
  // Whether the heartbeat declared the peer lost; a carrier's end cause records it.
  virtual bool IsHeartbeatLost() const { return false; }
  // Applies the socket-option handler to the socket and its remote endpoint; none on this platform.
  virtual void ApplySocketOptions() {}
  // The carrier that adopted the connection; empty before.
  virtual boost::shared_ptr<ICarrier> GetCarrier() const = 0;
  // The address also goes to the carrier, if any.
  virtual void SetRemoteAddress(const boost::asio::ip::address& address) = 0;
  virtual void SetRemotePort(uint16_t port) = 0;
  // The connection's read completion, on its strand.
  virtual void HandleRead(const boost::system::error_code& error, std::size_t bytes,
                          const boost::shared_ptr<ICmdBuffer>& buffer) = 0;
  virtual void Close(bool graceful) = 0;

  // What the UDP carrier asks of its connection.
  // Stores the callback and starts the heartbeat, unless it is disabled; the callback hears
  // whether the connection is stable. Default: no heartbeat, the callback is dropped.
  virtual void SetStabilityCallback(const std::function<void(bool)>& callback);
  // On the connection's strand, collects what it sent without acknowledgement and calls the
  // callback with it. Default: calls the callback at once with nothing collected.
  virtual void CollectUnacknowledgedBuffers(const std::function<void(UdpSendBufferSnapshot&)>& callback);
  // Once a carrier was made for the connection. Default: nothing.
  virtual void StartTransmissionControl() {}
};

} // namespace kxdadivor
