#include "Core/Network/DadiVor/Connection/ConnectionManager.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"

#include <map>
#include <mutex>

namespace kxdadivor
{

namespace ConnectionManagerDetail
{

constexpr uint32_t ListSizeGauge = 9;

struct Registry
{
  std::mutex mutex;
  std::map<uint64_t, boost::shared_ptr<IConnection>> connections;
};

Registry& GetRegistry()
{
  static Registry registry;
  return registry;
}

} // namespace ConnectionManagerDetail

void ConnectionManager::AddConnection(const boost::shared_ptr<IConnection>& connection)
{
  if (!connection)
    return;
  ConnectionManagerDetail::Registry& registry = ConnectionManagerDetail::GetRegistry();
  const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (registry.connections.emplace(connection->GetID(), connection).second)
  {
    if (statistics)
      statistics->IncreaseGauge(ConnectionManagerDetail::ListSizeGauge);
  }
  else
  {
    kxhelper::LogF(300, L"ConnectionManager::AddConnection(): Inserting Connection %1% failed", connection->GetID());
  }
}

void ConnectionManager::RemoveConnection(const boost::shared_ptr<IConnection>& connection)
{
  if (!connection)
    return;
  ConnectionManagerDetail::Registry& registry = ConnectionManagerDetail::GetRegistry();
  const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics();
  // The caller holds its own reference, so the erase never destroys the connection here.
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (registry.connections.erase(connection->GetID()) != 0)
  {
    if (statistics)
      statistics->DecreaseGauge(ConnectionManagerDetail::ListSizeGauge);
  }
  else
  {
    kxhelper::LogF(300, L"ConnectionManager::RemoveConnection(): Erasing Connection %1% failed", connection->GetID());
  }
}

uint64_t ConnectionManager::GetConnectionCountOfPortIndex(uint64_t portIndex)
{
  const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics();
  if (!statistics || portIndex >= CAsioStatistics::PortIndexCount)
    return 0;
  const int64_t value = statistics->GetGauge(CAsioStatistics::GetConnectionGauge(static_cast<uint32_t>(portIndex)));
  return value > 0 ? static_cast<uint64_t>(value) : 0;
}

boost::shared_ptr<IConnection> ConnectionManager::FindConnection(uint64_t id)
{
  ConnectionManagerDetail::Registry& registry = ConnectionManagerDetail::GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.connections.find(id);
  return found == registry.connections.end() ? boost::shared_ptr<IConnection>() : found->second;
}

std::size_t ConnectionManager::GetConnectionCount()
{
  ConnectionManagerDetail::Registry& registry = ConnectionManagerDetail::GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.connections.size();
}

} // namespace kxdadivor
