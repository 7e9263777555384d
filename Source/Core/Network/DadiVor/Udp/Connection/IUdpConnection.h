#pragma once

// What the parts of a UDP connection's transmission control ask of the connection that owns
// them (the UDP connection itself comes with a later change). Every call comes from the
// connection's strand.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;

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
};

} // namespace kxdadivor
