#pragma once

// Flow control of one UDP connection: which outgoing datagrams get packet numbers, the cache of
// numbered datagrams until the peer acknowledges them, resends on request, and how fast and how
// much the connection may send. Three generations: Legacy (numbers nothing), version 1 and
// version 2. Every call comes on the connection's strand; always held by shared pointer.

#include "Core/Network/DadiVor/Udp/Connection/UdpControlContext.h"
#include "Core/Network/DadiVor/Udp/Control/IFlowControlAccess.h"
#include "Core/Network/DadiVor/Udp/Control/IPacketLossControlAccess.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CUDPSendCache;
class IUdpCmdBuffer;

class PacketFlowControlBase : private boost::noncopyable,
                              public boost::enable_shared_from_this<PacketFlowControlBase>,
                              public IFlowControlAccess
{
public:
  explicit PacketFlowControlBase(const UdpControlContext& context);
  ~PacketFlowControlBase() override;

  virtual void Start() = 0;
  // Drops the send trigger and the link to loss control.
  virtual void Stop();
  // Just before the datagram goes to the socket.
  virtual void OnSend(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
  // Permission to write the next normal-lane entry.
  virtual bool CanSend() = 0;
  // When the buffer is queued: packet number, flags and global id.
  virtual void PrepareBuffer(const boost::shared_ptr<IUdpCmdBuffer>& buffer) = 0;
  virtual void HandleResendPackets(const kxhelper::CCommand& command) = 0;
  virtual std::unique_ptr<CUDPSendCache> CopySendCache() const = 0;

  void SetSendTrigger(std::function<void()> trigger);
  void SetLossControlAccess(boost::shared_ptr<IPacketLossControlAccess> access);
  // Throws std::bad_function_call when no trigger is set.
  void InvokeSendTrigger();

protected:
  std::function<void()> m_SendTrigger;
  boost::shared_ptr<IPacketLossControlAccess> m_LossControlAccess;
  UdpControlContext m_Context;
};

} // namespace kxdadivor
