#pragma once

// The process-wide register of live remote sessions. Sessions enter it when they are created and
// leave it when they end; carriers, the tunnel server, the accept server and the keep-alive
// handler look sessions up in it; the network control ends all sessions at once when it goes
// offline. It also keeps the session and carrier gauges of the library's statistics, the
// remote-session numbers and the counter the session IDs are drawn from.
//
// A session is never handed out for a bare session ID: a session ID travels in the clear and is
// easily guessed, so a reconnect must also prove the session's reconnect check, and a tunnel
// request the address and client ID that opened the session.

#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
}

namespace kxdadivor
{

class RemoteSessionManager
{
public:
  RemoteSessionManager() = delete;

  // A session ID as the key of the second UpdateRemoteSessionMap.
  struct SessionIDKey
  {
    uint32_t value;
  };

  // The wait of a clear-all: until the whole second of the start plus this.
  static constexpr uint32_t ClearAllWaitSeconds = 2;

  // A second add of the same session (same number) changes nothing.
  static void AddRemoteSession(const boost::shared_ptr<IRemoteSession>& session);
  static void RemoveRemoteSession(const IRemoteSession& session);
  // Re-key the session's record by its new client ID or session ID.
  static void UpdateRemoteSessionMap(const IRemoteSession& session, uint32_t clientID);
  static void UpdateRemoteSessionMap(const IRemoteSession& session, SessionIDKey sessionID);

  // The session of that ID whose reconnect check matches (a reconnect proves it); empty for ID 0,
  // an unknown ID or a wrong check. Of two records of the ID, the first keyed one that matches.
  static boost::shared_ptr<IRemoteSession> FindRemoteSessionBySessionID(uint32_t sessionID, uint16_t reconnectCheck);
  // The session of that ID that the client of that ID opened from that address (a tunnel
  // request); empty otherwise.
  static boost::shared_ptr<IRemoteSession>
  FindRemoteSessionBySessionID(uint32_t sessionID, const boost::asio::ip::address& address, uint32_t clientID);
  // Whether a session of that ID is registered; hands out nothing (a refused reconnect tells a
  // wrong check from an unknown ID with it).
  static bool HasRemoteSessionWithSessionID(uint32_t sessionID);
  // The first incoming session of the type with that client ID, not the excluded one.
  static boost::shared_ptr<IRemoteSession> FindRemoteSessionByClientID(uint32_t clientID, SessionType type,
                                                                       const IRemoteSession* exclude);
  // True for the first session whose Router carrier has that connection kind (2 = HTTP) and
  // that remote address.
  static bool HasRemoteSessionFromAddress(const boost::asio::ip::address& address, uint32_t connectionKind);

  // Ends every session except the outgoing main keep-alive ones and waits one to two seconds
  // for them to go; then ends the carriers of those left by force and empties the register.
  static void ClearAllRemoteSessions();
  // The session count after a session was destroyed; wakes a waiting clear-all.
  static void NotifyRemoteSessionDestroyed(int64_t sessionCount);
  // Resets the clearing flag; its previous value.
  static bool EndClearing();
  // The clock of the clear-all wait; the process-wide I/O service's until set.
  static void SetTimerFactory(const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& factory);

  static uint64_t NextRemoteSessionNumber();
  // Advances the session-ID counter (seeded in 10000000 to 99999999) and returns its new value.
  static uint32_t NextSessionID();
  // The value after a session ID: the next one, except that 99999999 is followed by 10000001.
  static uint32_t SessionIDSuccessor(uint32_t value);
  // The number of live remote sessions (gauge 25 mirrors it).
  static int64_t GetSessionCount();
  static void CountSessionCreated();
  static int64_t CountSessionDestroyed();
  static void CountSessionType(uint64_t type);
  static void UncountSessionType(uint64_t type);
  static void CountDirection(uint64_t direction);
  static void UncountDirection(uint64_t direction);
  static void CountConnectionKind(uint32_t kind);
  static void UncountConnectionKind(uint32_t kind);

  // The connection-type texts of GetConnectionType.
  static const std::wstring& TcpText();
  static const std::wstring& HttpText();
  static const std::wstring& Port443Text();
  static const std::wstring& HttpFastText();
};

} // namespace kxdadivor
