#pragma once

// Loss control of one UDP connection, the receiving half of its reliability: follows the
// peer's packet numbers, asks for what is missing, acknowledges what arrived and hands each
// numbered datagram to the receive cache of its stream. Three generations: Legacy (passes
// everything through), version 1 and version 2. Every call comes on the connection's strand;
// always held by shared pointer.

#include "Core/Network/DadiVor/Udp/Connection/UdpControlContext.h"
#include "Core/Network/DadiVor/Udp/Control/IFlowControlAccess.h"
#include "Core/Network/DadiVor/Udp/Control/IPacketLossControlAccess.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;

class PacketLossControlBase : private boost::noncopyable,
                              public boost::enable_shared_from_this<PacketLossControlBase>,
                              public IPacketLossControlAccess
{
public:
  explicit PacketLossControlBase(const UdpControlContext& context);
  ~PacketLossControlBase() override;

  virtual void Start() = 0;
  // Drops the link to flow control.
  virtual void Stop();
  // The buffer to deliver now, or empty when it was held back or dropped.
  virtual boost::shared_ptr<IUdpCmdBuffer> Process(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
  virtual boost::shared_ptr<IUdpCmdBuffer> GetNextCachedCommand() = 0;
  virtual void HandleUdpAckPackets(const kxhelper::CCommand& command) = 0;
  // Logged and ignored below version 2.
  virtual void HandleUdpAck2(const kxhelper::CCommand& command);

  void SetFlowControlAccess(boost::shared_ptr<IFlowControlAccess> access);

protected:
  boost::shared_ptr<IFlowControlAccess> m_FlowControlAccess;
  UdpControlContext m_Context;
};

} // namespace kxdadivor
