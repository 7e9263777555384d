#pragma once

// The receive caches of one UDP connection, one per stream, and the priority rule between them:
// while a cache of a higher priority (protected commands) holds a command, caches of a lower
// priority do not deliver. Owned by loss control through a shared pointer. At most MaxCaches
// streams: stream ids come from the peer and caches are never removed.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace kxdadivor
{

class CUDPReceiveCache;
class IUdpCmdBuffer;

class CReceiveCacheManager : public boost::enable_shared_from_this<CReceiveCacheManager>
{
public:
  static constexpr size_t MaxCaches = 4096;

  // The cache of the buffer's stream, created with the stream's first command; empty when the
  // command kind has none or the cache count is at its cap. Throws
  // kxhelper::CCmdDataStreamException for a data-stream header that is too short.
  boost::shared_ptr<CUDPReceiveCache> GetOrCreateCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  // The first cache, in stream-key order, that can deliver; empty when none can.
  boost::shared_ptr<CUDPReceiveCache> GetNextDeliverableCache() const;
  void AddPending(const boost::shared_ptr<CUDPReceiveCache>& cache, int priority);
  void RemovePending(const boost::shared_ptr<CUDPReceiveCache>& cache, int priority);
  int GetTopPriority() const { return m_TopPriority.load(); }
  size_t GetCacheCount() const { return m_Caches.size(); }

private:
  using PendingSet = std::set<boost::weak_ptr<CUDPReceiveCache>, boost::owner_less<boost::weak_ptr<CUDPReceiveCache>>>;
  void UpdateTopPriority();

  std::map<int, boost::shared_ptr<CUDPReceiveCache>> m_Caches;
  std::map<int, PendingSet> m_Pending;
  std::mutex m_PendingMutex;
  std::atomic<int> m_TopPriority{0};
};

} // namespace kxdadivor
