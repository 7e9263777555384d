#include "Core/Network/DadiVor/RemoteSession/RemoteSessionManager.h"

#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <map>
#include <mutex>

namespace kxdadivor
{

namespace
{

struct RemoteSessionMap
{
  std::mutex mutex;
  std::map<uint64_t, boost::shared_ptr<IRemoteSession>> sessions;
};

RemoteSessionMap& TheMap()
{
  // Never destroyed: sessions may leave it from their strands while the process ends.
  static RemoteSessionMap* map = new RemoteSessionMap;
  return *map;
}

} // namespace

void RemoteSessionManager::AddRemoteSession(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!session)
    return;
  RemoteSessionMap& map = TheMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  map.sessions.emplace(session->GetRemoteSessionNumber(), session);
}

void RemoteSessionManager::RemoveRemoteSession(const IRemoteSession& session)
{
  boost::shared_ptr<IRemoteSession> released;
  RemoteSessionMap& map = TheMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  const auto entry = map.sessions.find(session.GetRemoteSessionNumber());
  if (entry != map.sessions.end() && entry->second.get() == &session)
  {
    // Released after the lock: the session's destructor may call back in.
    released.swap(entry->second);
    map.sessions.erase(entry);
  }
}

bool RemoteSessionManager::HasRemoteSessionFromAddress(const boost::asio::ip::address& address, uint32_t connectionKind)
{
  RemoteSessionMap& map = TheMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  for (const auto& entry : map.sessions)
  {
    const IRemoteSession& session = *entry.second;
    if (session.GetCarrierConnectionType() == connectionKind &&
        session.GetRemoteAddress(kxhelper::CarrierType::Router) == address)
      return true;
  }
  return false;
}

boost::shared_ptr<IRemoteSession> RemoteSessionManager::FindRemoteSessionBySessionID(uint32_t sessionID)
{
  if (sessionID == 0)
    return boost::shared_ptr<IRemoteSession>();
  RemoteSessionMap& map = TheMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  for (const auto& entry : map.sessions)
    if (entry.second->GetSessionID().first == sessionID)
      return entry.second;
  return boost::shared_ptr<IRemoteSession>();
}

} // namespace kxdadivor
