#pragma once

// The receive cache of one stream: restores the order of the stream's commands by their local
// id, delivers the next one at once, holds back early ones and drops late ones and repeats.
// Bounded: a cache holds at most MaxCachedBytes, and all caches of the process together at most
// MaxProcessCachedBytes; a command that would pass either is dropped (logged), since a peer
// that never sends the missing local id would otherwise make the cache grow without end. Runs on
// the connection's strand.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>

namespace kxdadivor
{

class CReceiveCacheManager;
class ICCmdSpecificBehavior;
class IUdpCmdBuffer;

class CUDPReceiveCache : public boost::enable_shared_from_this<CUDPReceiveCache>
{
public:
  using Store = std::map<PacketNumber, boost::shared_ptr<IUdpCmdBuffer>, PacketNumberLess>;
  // Above this the cache logs its size with every command it stores.
  static constexpr uint64_t LogThreshold = 20971521;
  static constexpr uint64_t MaxCachedBytes = 64ull * 1024 * 1024;
  static constexpr uint64_t MaxProcessCachedBytes = 256ull * 1024 * 1024;

  explicit CUDPReceiveCache(const boost::weak_ptr<CReceiveCacheManager>& manager);
  virtual ~CUDPReceiveCache();
  CUDPReceiveCache(const CUDPReceiveCache&) = delete;
  CUDPReceiveCache& operator=(const CUDPReceiveCache&) = delete;

  virtual bool HasDeliverable() const;
  // Only when the store is not empty.
  virtual boost::shared_ptr<IUdpCmdBuffer> DeliverNext();
  // The buffer to deliver now, or empty when it was stored or dropped.
  virtual boost::shared_ptr<IUdpCmdBuffer> DeliverOrCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer, bool inOrder);

  void SetBehavior(const boost::shared_ptr<ICCmdSpecificBehavior>& behavior) { m_Behavior = behavior; }
  const boost::shared_ptr<ICCmdSpecificBehavior>& GetBehavior() const { return m_Behavior; }
  // False when the cache was full and the buffer was dropped.
  bool Add(PacketNumber localID, const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  bool IsDeliveryAllowed() const;
  void Remove(Store::iterator entry);
  // Removes every stored entry before id; returns how many.
  size_t DropUpTo(PacketNumber id);
  void SetLastDelivered(PacketNumber id) { m_LastDelivered = id; }
  PacketNumber GetLastDelivered() const { return m_LastDelivered; }
  uint64_t GetCachedBytes() const { return m_CachedBytes; }
  size_t GetStoredCount() const { return m_Store.size(); }
  // Bytes held by all receive caches of the process.
  static uint64_t GetProcessCachedBytes();

protected:
  static uint64_t ReadableBytes(const IUdpCmdBuffer& buffer);
  void Erase(Store::iterator entry);

  boost::shared_ptr<ICCmdSpecificBehavior> m_Behavior;
  boost::weak_ptr<CReceiveCacheManager> m_Manager;
  Store m_Store;
  uint64_t m_CachedBytes = 0;
  PacketNumber m_LastDelivered = PacketNumber::None();
};

} // namespace kxdadivor
