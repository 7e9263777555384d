#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheManager.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheFactory.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"

namespace kxdadivor
{

boost::shared_ptr<CUDPReceiveCache>
CReceiveCacheManager::GetOrCreateCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const int key = CReceiveCacheFactory::GetStreamKey(buffer);
  const auto found = m_Caches.find(key);
  if (found != m_Caches.end())
  {
    return found->second;
  }
  if (m_Caches.size() >= MaxCaches)
  {
    kxhelper::LogF(300, L"CReceiveCacheManager::GetOrCreateCache(): no cache for stream %1%, %2% caches exist", key,
                   m_Caches.size());
    return {};
  }
  const auto created = CReceiveCacheFactory::CreateReceiveCache(buffer, shared_from_this());
  if (!created.second)
  {
    return {};
  }
  m_Caches[created.first] = created.second;
  return created.second;
}

boost::shared_ptr<CUDPReceiveCache> CReceiveCacheManager::GetNextDeliverableCache() const
{
  for (const auto& entry : m_Caches)
  {
    if (entry.second->HasDeliverable())
    {
      return entry.second;
    }
  }
  return {};
}

void CReceiveCacheManager::AddPending(const boost::shared_ptr<CUDPReceiveCache>& cache, int priority)
{
  std::lock_guard<std::mutex> lock(m_PendingMutex);
  m_Pending[priority].insert(cache);
  UpdateTopPriority();
}

void CReceiveCacheManager::RemovePending(const boost::shared_ptr<CUDPReceiveCache>& cache, int priority)
{
  std::lock_guard<std::mutex> lock(m_PendingMutex);
  const auto set = m_Pending.find(priority);
  if (set != m_Pending.end())
  {
    set->second.erase(cache);
    if (set->second.empty())
    {
      m_Pending.erase(set);
    }
  }
  UpdateTopPriority();
}

void CReceiveCacheManager::UpdateTopPriority()
{
  m_TopPriority = m_Pending.empty() ? 0 : m_Pending.rbegin()->first;
}

} // namespace kxdadivor
