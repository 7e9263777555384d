#pragma once

// The process-wide register of live remote sessions, as far as the accept server needs it:
// sessions enter and leave it, and it answers whether a session of a connection kind from an
// address exists. The remote-session library completes it (client-ID and session-ID lookups,
// clear-all, the gauges); the calls here keep their meaning.

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxdadivor
{

class IRemoteSession;

class RemoteSessionManager
{
public:
  RemoteSessionManager() = delete;

  // A second add of the same session (same number) changes nothing.
  static void AddRemoteSession(const boost::shared_ptr<IRemoteSession>& session);
  static void RemoveRemoteSession(const IRemoteSession& session);
  // True for the first session whose Router carrier has that connection kind (2 = HTTP) and
  // that remote address.
  static bool HasRemoteSessionFromAddress(const boost::asio::ip::address& address, uint32_t connectionKind);

  // The reconnect lookup of the TCP carrier.
  // The first session whose session ID is that one; empty for 0 or an unknown ID.
  static boost::shared_ptr<IRemoteSession> FindRemoteSessionBySessionID(uint32_t sessionID);
};

} // namespace kxdadivor
