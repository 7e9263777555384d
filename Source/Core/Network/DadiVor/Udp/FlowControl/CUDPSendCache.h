#pragma once

// Every numbered datagram a UDP connection has sent, until the peer acknowledges it: flow
// control resends from it on request and stops sending while it is over its limit; a copy of
// it becomes the flush commands of a deactivated UDP carrier. No lock: used on the connection's
// strand.

#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;

class CUDPSendCache
{
public:
  static constexpr int32_t NotAvailableCode = 6;
  // A datagram of more than this many bytes fits into no flush command.
  static constexpr uint32_t MaxFlushDatagram = 32752;

  explicit CUDPSendCache(uint32_t limit);

  // Stores the buffer under its packet number, replacing an entry of the same number.
  void Add(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  // Throws CUDPSendCacheException (code 6) when the number is not stored.
  boost::shared_ptr<IUdpCmdBuffer> Get(PacketNumber number) const;
  // Removes every entry up to and including n, running their acknowledgement handlers with
  // success; true when this brought the cache from over its limit to within it.
  bool RemoveUpTo(PacketNumber n);
  bool IsOverLimit() const { return m_CachedBytes > m_Limit; }
  uint32_t GetFreeBytes() const { return m_CachedBytes < m_Limit ? m_Limit - m_CachedBytes : 0; }
  void SetLimit(uint32_t limit) { m_Limit = limit; }
  uint32_t GetLimit() const { return m_Limit; }
  bool BecameWithinLimit() const { return m_BecameWithinLimit; }
  uint32_t GetLastRemovedBytes() const { return m_LastRemovedBytes; }
  uint32_t GetCachedBytes() const { return m_CachedBytes; }
  size_t GetCount() const { return m_Entries.size(); }
  bool IsEmpty() const { return m_Entries.empty(); }
  // None when empty.
  PacketNumber GetHighestPacketNumber() const;
  PacketNumber GetLowestPacketNumber() const;
  bool Contains(PacketNumber number) const { return m_Entries.count(number) != 0; }
  std::unique_ptr<CUDPSendCache> Copy() const;
  // The stored buffers whose numbers lie in first..first + span, in packet-number order: one walk
  // over the cache, whatever the span.
  std::vector<boost::shared_ptr<IUdpCmdBuffer>> GetRange(PacketNumber first, uint32_t span) const;
  // Send handlers and acknowledgement handlers of the stored buffers, in packet-number order.
  void CollectHandlers(std::list<CompletionHandler>& sendHandlers, std::list<CompletionHandler>& ackHandlers) const;
  // One CMD_UDP_FLUSHSENDBUFFER after the other until every entry is in one; none when empty.
  // A datagram too large for any flush command is left out (and the walk goes on).
  std::vector<kxhelper::CCommand> BuildFlushCommands() const;

private:
  using Entries = std::map<PacketNumber, boost::shared_ptr<IUdpCmdBuffer>, PacketNumberLess>;

  static uint32_t ReadableBytes(const IUdpCmdBuffer& buffer);
  kxhelper::CCommand BuildFlushCommand(Entries::const_iterator& from) const;

  Entries m_Entries;
  uint32_t m_CachedBytes = 0;
  uint32_t m_Limit;
  bool m_BecameWithinLimit = false;
  uint32_t m_LastRemovedBytes = 0;
};

} // namespace kxdadivor
