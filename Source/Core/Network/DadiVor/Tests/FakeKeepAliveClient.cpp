#include "Core/Network/DadiVor/Tests/FakeKeepAliveClient.h"

#include <boost/make_shared.hpp>

namespace DadiVorTests
{

FakeKeepAliveClient::FakeKeepAliveClient(const std::wstring& server,
                                         const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
  : KeepAliveSessionOutgoing(0, std::wstring(), 0, timerFactory)
{
  // As the keep-alive client does: the target is set after construction.
  m_ConnectionType = 1;
  m_Server = server;
  m_Port = 5938;
}

boost::shared_ptr<kxdadivor::IRemoteSession>
FakeKeepAliveClient::CreateConnection(int32_t, const std::wstring&, uint16_t, SessionCallback onSuccess,
                                      SessionCallback onEnded, SessionCallback onFailure, SessionCallback onReconnect,
                                      SessionCallback onInitialized)
{
  Connection connection{nullptr,
                        std::move(onSuccess),
                        std::move(onEnded),
                        std::move(onFailure),
                        std::move(onReconnect),
                        std::move(onInitialized)};
  if (makeConnection)
    connection.session = makeConnection(connection);
  else
    connection.session = boost::make_shared<FakeKeepAliveRemoteSession>(m_NextNumber++);
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Connections.push_back(connection);
  return connection.session;
}

std::vector<FakeKeepAliveClient::Connection> FakeKeepAliveClient::GetConnections() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Connections;
}

void FakeKeepAliveClient::ClearConnections()
{
  std::vector<Connection> connections;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    connections.swap(m_Connections);
  }
}

boost::shared_ptr<FakeKeepAliveRemoteSession> FakeKeepAliveClient::GetFakeSession(size_t index) const
{
  return boost::dynamic_pointer_cast<FakeKeepAliveRemoteSession>(GetConnection(index).session);
}

} // namespace DadiVorTests
