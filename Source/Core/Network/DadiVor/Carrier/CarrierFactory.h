#pragma once

// Turns one established connection into a new carrier of the matching class and attaches the
// connection to it: for the remote session (the connection that opened it or arrived for it) and
// for the UDP carrier producer (the connection its hole punching produced). No state of its own
// but the HTTP carrier's creator, which the network start-up installs once the HTTP carrier
// exists. Refusals are thrown kxstd::CException; the type checks run before any carrier is made.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>

namespace kxdadivor
{

class Carrier;
class IConnection;
class IRemoteSession;
class IUdpConnection;
class UdpCarrier;

namespace CarrierFactory
{

// The connection kinds GetType answers.
enum ConnectionType : uint32_t
{
  ConnectionType_Unknown = 0,
  ConnectionType_Tcp = 1,
  ConnectionType_Http = 2,
  ConnectionType_Flash = 3,
  ConnectionType_HttpOut = 4,
  ConnectionType_Ssl = 5,
  ConnectionType_Udp = 6,
  ConnectionType_Unsupported = 7,
};

// Makes a stream carrier with its connection container for the session, given the connection's
// kind; the factory then adds the connection.
using StreamCarrierCreator = std::function<boost::shared_ptr<Carrier>(const boost::shared_ptr<IRemoteSession>& session,
                                                                      uint32_t connectionType)>;

struct StreamCarrierCreators
{
  // TCP, port-443 and SSL connections; a TcpCarrier when not installed.
  StreamCarrierCreator tcp;
  // Both sides of the HTTP tunnel.
  StreamCarrierCreator http;
};

// Installed once by the network start-up, before the first session.
void InstallStreamCarrierCreators(const StreamCarrierCreators& creators);

// A carrier over the connection, the connection added with readSize. type: for a UDP connection
// UdpToPartner or UdpToRouter, ignored otherwise; reestablishAllowed: the UDP carrier's
// re-establish flag. Never returns an empty pointer. Throws kxstd::CException
// "RemoteSession::CreateRemoteSession(): Wrong Type of ConnectionPtr" for a connection of no
// known kind, "Not implemented!" for kind 7 (and for the HTTP kinds while no creator is
// installed), and the CreateUdpCarrier refusals.
boost::shared_ptr<Carrier> CreateCarrier(const boost::shared_ptr<IConnection>& connection,
                                         const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                         kxhelper::CarrierType type, bool reestablishAllowed = false);

// Throws "CarrierFactory::CreateUdpCarrier: resulting carrier is ambiguous" for None and
// "CarrierFactory::CreateUdpCarrier: incompatible connection" for any type other than
// UdpToPartner and UdpToRouter, or for a connection that is not a UDP connection.
boost::shared_ptr<UdpCarrier> CreateUdpCarrier(const boost::shared_ptr<IConnection>& connection,
                                               const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                               kxhelper::CarrierType type, bool reestablishAllowed);
// The same from the UDP side of the connection (the UDP carrier producer's creator).
boost::shared_ptr<UdpCarrier> CreateUdpCarrier(const boost::shared_ptr<IUdpConnection>& connection,
                                               const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                               kxhelper::CarrierType type, bool reestablishAllowed);

} // namespace CarrierFactory

} // namespace kxdadivor
