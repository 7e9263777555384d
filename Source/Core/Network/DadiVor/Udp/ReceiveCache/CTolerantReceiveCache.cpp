#include "Core/Network/DadiVor/Udp/ReceiveCache/CTolerantReceiveCache.h"

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"

namespace kxdadivor
{

CTolerantReceiveCache::CTolerantReceiveCache(const boost::weak_ptr<CReceiveCacheManager>& manager)
  : CUDPReceiveCache(manager)
{
}

bool CTolerantReceiveCache::HasDeliverable() const
{
  return !m_UnitStart.IsNone() && m_Store.count(m_UnitStart) != 0 && IsDeliveryAllowed() &&
         !PacketNumber::IsAfter(m_UnitStart, m_UnitEnd);
}

boost::shared_ptr<IUdpCmdBuffer> CTolerantReceiveCache::DeliverNext()
{
  const auto entry = m_Store.find(m_UnitStart);
  if (entry == m_Store.end())
  {
    return {};
  }
  if (PacketNumber::IsAfter(m_UnitEnd, m_UnitStart))
  {
    ++m_UnitStart;
  }
  else
  {
    m_UnitStart = PacketNumber::None();
  }
  m_LastDelivered = entry->first;
  boost::shared_ptr<IUdpCmdBuffer> buffer = entry->second;
  m_Behavior->ExecuteCCmdSideEffects(buffer);
  return buffer;
}

boost::shared_ptr<IUdpCmdBuffer> CTolerantReceiveCache::DeliverOrCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                                                       bool /*inOrder*/)
{
  const PacketNumber localID = m_Behavior->GetLocalID(buffer);
  const uint8_t flags = buffer->GetFlags();
  const bool first = (flags & IUdpCmdBuffer::FirstOfUnit) != 0;
  const bool last = (flags & IUdpCmdBuffer::LastOfUnit) != 0;
  if (first && last)
  {
    if (IsDeliveryAllowed())
    {
      return buffer;
    }
    if (Add(localID, buffer))
    {
      m_UnitStart = localID;
      m_UnitEnd = localID;
    }
    return {};
  }
  if (first)
  {
    m_UnitStarts.insert(localID);
  }
  if (last)
  {
    m_UnitEnds.insert(localID);
  }
  Add(localID, buffer);

  // The unit around localID: the last start not after it and the first end not before it.
  PacketNumber start = PacketNumber::None();
  auto startIt = m_UnitStarts.upper_bound(localID);
  if (startIt != m_UnitStarts.begin())
  {
    start = *std::prev(startIt);
  }
  PacketNumber end = PacketNumber::None();
  const auto endIt = m_UnitEnds.lower_bound(localID);
  if (endIt != m_UnitEnds.end())
  {
    end = *endIt;
  }
  if (!start.IsNone() && !end.IsNone() && !PacketNumber::IsAfter(start, end))
  {
    const auto from = m_Store.find(start);
    const auto to = m_Store.find(end);
    if (from != m_Store.end() && to != m_Store.end() &&
        static_cast<uint64_t>(std::distance(from, to)) == uint64_t{end - start})
    {
      m_UnitStart = start;
      m_UnitEnd = end;
      if (HasDeliverable())
      {
        m_UnitStarts.erase(start);
        m_UnitEnds.erase(end);
        return DeliverNext();
      }
    }
  }
  Trim();
  return {};
}

void CTolerantReceiveCache::Trim()
{
  if (m_Store.size() <= TrimAbove)
  {
    return;
  }
  const PacketNumber limit = m_Store.begin()->first + TrimKeep;
  auto it = m_Store.begin();
  while (it != m_Store.end() && PacketNumber::IsAfter(limit, it->first))
  {
    ++it;
  }
  if (it != m_Store.end())
  {
    DropUpTo(it->first + 1);
  }
  if (m_Store.empty())
  {
    m_UnitStarts.clear();
    m_UnitEnds.clear();
    return;
  }
  const PacketNumber firstStored = m_Store.begin()->first;
  for (auto* markers : {&m_UnitStarts, &m_UnitEnds})
  {
    while (!markers->empty() && PacketNumber::IsAfter(firstStored, *markers->begin()))
    {
      markers->erase(markers->begin());
    }
  }
}

} // namespace kxdadivor
