#pragma once

// The command handler of a remote session, as far as the carriers call it: the hooks with which
// a carrier asks or tells the handler about its link, with their base bodies. The command-type
// dispatch and the other handler operations come with the remote-session library, which extends
// this class; every handler of a session derives from it.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/asio/ip/address.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CCommand;
class CRCmdAck;
} // namespace kxhelper

namespace kxdadivor
{

class ICarrier;
class IRemoteSession;

class IProcessCommandHandler : private boost::noncopyable
{
public:
  explicit IProcessCommandHandler(IRemoteSession& session);
  virtual ~IProcessCommandHandler();

  // Asked before a carrier adopts a changed partner address; true.
  virtual bool AcceptRemoteAddressChange(const boost::asio::ip::address& address, kxhelper::CarrierType carrier);
  // The wait for a replacement of a carrier's last connection ran out; nothing.
  virtual void NotifyConnectionTerminatedForcibly();
  // A carrier of an outgoing session lost its last connection and started to reconnect; nothing.
  virtual void NotifyLastConnectionRemoved();
  // A carrier received the partner's CMD_ENDSESSION with this reason; nothing.
  virtual void NotifyEndSessionReceived(kxhelper::CarrierType carrier, uint32_t reason);

  // What the remote session calls: its dispatch of received commands by type, and the end of its
  // last carrier. The command-type table behind ProcessGatewayCommand comes with the handler.
  virtual void ProcessGatewayCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrier,
                                     const boost::shared_ptr<kxhelper::CRCmdAck>& ack);
  virtual void ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataStream(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataBucketStream(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataBucketStreamAck(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void CmdDataDirected(const kxhelper::CCommand& command, kxhelper::CarrierType carrier);
  virtual void RemoteSessionEnded(const boost::shared_ptr<ICarrier>& carrier, bool forced);
  virtual void CancelTimers();

protected:
  IRemoteSession& m_Session;
};

} // namespace kxdadivor
