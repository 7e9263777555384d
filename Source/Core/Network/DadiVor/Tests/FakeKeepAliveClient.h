#pragma once

// Stands in for the keep-alive client of the master and keep-alive client library, the one
// subclass of the outgoing keep-alive session: it sets connection type, server and port before
// each connect and makes the connection. By default every connection is a
// FakeKeepAliveRemoteSession (numbers from 100 on) whose five callbacks the test calls; a test
// may make real connections instead through `makeConnection`.

#include "Core/Network/DadiVor/KeepAlive/KeepAliveSessionOutgoing.h"
#include "Core/Network/DadiVor/Tests/FakeKeepAliveRemoteSession.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

class FakeKeepAliveClient : public kxdadivor::KeepAliveSessionOutgoing
{
public:
  struct Connection
  {
    boost::shared_ptr<kxdadivor::IRemoteSession> session;
    SessionCallback onSuccess;
    SessionCallback onEnded;
    SessionCallback onFailure;
    SessionCallback onReconnect;
    SessionCallback onInitialized;
  };

  FakeKeepAliveClient(const std::wstring& server,
                      const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory);

  boost::shared_ptr<kxdadivor::IRemoteSession> CreateConnection(int32_t connectionType, const std::wstring& server,
                                                                uint16_t port, SessionCallback onSuccess,
                                                                SessionCallback onEnded, SessionCallback onFailure,
                                                                SessionCallback onReconnect,
                                                                SessionCallback onInitialized) override;
  bool HandleConnectFailure() override { return connectFailureAnswer; }
  void BeforeReconnect() override { ++beforeReconnect; }
  void HandleReconnectRequested() override { ++reconnectRequested; }
  void HandleKeepAliveInitialized() override { ++keepAliveInitialized; }

  std::vector<Connection> GetConnections() const;
  Connection GetConnection(size_t index) const { return GetConnections().at(index); }
  boost::shared_ptr<FakeKeepAliveRemoteSession> GetFakeSession(size_t index) const;
  // The kept callbacks hold the client (in the system the connection's handler holds them); a
  // test drops them at its end.
  void ClearConnections();

  // Makes the connection when set (with the callbacks); else a fake session.
  std::function<boost::shared_ptr<kxdadivor::IRemoteSession>(const Connection&)> makeConnection;
  std::atomic<bool> connectFailureAnswer{true};
  std::atomic<int> beforeReconnect{0};
  std::atomic<int> reconnectRequested{0};
  std::atomic<int> keepAliveInitialized{0};

private:
  mutable std::mutex m_Mutex;
  std::vector<Connection> m_Connections;
  uint64_t m_NextNumber = 100;
};

} // namespace DadiVorTests
