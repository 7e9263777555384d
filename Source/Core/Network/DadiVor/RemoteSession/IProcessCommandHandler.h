#pragma once

// The command handler of a remote session, as far as the carriers call it: the hooks with which
// a carrier asks or tells the handler about its link, with their base bodies. The command-type
// dispatch and the other handler operations come with the remote-session library, which extends
// this class; every handler of a session derives from it.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/asio/ip/address.hpp>
#include <boost/core/noncopyable.hpp>

#include <cstdint>

namespace kxdadivor
{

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

  // The TCP carrier's reconnect hooks.
  // An incoming TCP carrier lost its connection and waits the long time for the peer; nothing.
  virtual void NotifyReconnectPossible();
  // This side answered a partner's reconnect request; nothing.
  virtual void NotifyReconnectAnswered(bool answered);
  // Whether a carrier may wait the long time for a lost connection to come back; false.
  virtual bool IsReconnectAllowed();
  // The partner accepted this side's reconnect request; nothing.
  virtual void NotifyReconnectSucceeded();

protected:
  IRemoteSession& m_Session;
};

} // namespace kxdadivor
