#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"

#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CReceiveCacheManager.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/ICCmdSpecificBehavior.h"

#include <atomic>

namespace kxdadivor
{

namespace
{
std::atomic<uint64_t> g_ProcessCachedBytes{0};
}

CUDPReceiveCache::CUDPReceiveCache(const boost::weak_ptr<CReceiveCacheManager>& manager)
  : m_Manager(manager)
{
}

CUDPReceiveCache::~CUDPReceiveCache()
{
  g_ProcessCachedBytes -= m_CachedBytes;
}

uint64_t CUDPReceiveCache::GetProcessCachedBytes()
{
  return g_ProcessCachedBytes.load();
}

uint64_t CUDPReceiveCache::ReadableBytes(const IUdpCmdBuffer& buffer)
{
  return buffer.GetStreambuf().size();
}

bool CUDPReceiveCache::IsDeliveryAllowed() const
{
  const boost::shared_ptr<CReceiveCacheManager> manager = m_Manager.lock();
  return manager && m_Behavior && m_Behavior->GetPriority() >= manager->GetTopPriority();
}

bool CUDPReceiveCache::Add(PacketNumber localID, const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  const uint64_t size = ReadableBytes(*buffer);
  auto existing = m_Store.find(localID);
  const uint64_t replaced = existing == m_Store.end() ? 0 : ReadableBytes(*existing->second);
  if (m_CachedBytes - replaced + size > MaxCachedBytes ||
      g_ProcessCachedBytes.load() - replaced + size > MaxProcessCachedBytes)
  {
    kxhelper::LogF(300, L"CUDPReceiveCache::Add(): (%1%|%2%) cache full at %3% bytes, command dropped",
                   m_LastDelivered.Value(), localID.Value(), m_CachedBytes);
    return false;
  }
  m_Store[localID] = buffer;
  m_CachedBytes = m_CachedBytes - replaced + size;
  g_ProcessCachedBytes += size;
  g_ProcessCachedBytes -= replaced;
  m_Behavior->ExecuteCachedCCmdSideEffects(buffer);
  if (const boost::shared_ptr<CReceiveCacheManager> manager = m_Manager.lock())
  {
    manager->AddPending(shared_from_this(), m_Behavior->GetPriority());
  }
  if (m_CachedBytes >= LogThreshold)
  {
    kxhelper::LogF(200, L"CUDPReceiveCache::Add(): (%1%|%2%) size of Cache is %3%", m_LastDelivered.Value(),
                   localID.Value(), m_CachedBytes);
  }
  return true;
}

void CUDPReceiveCache::Erase(Store::iterator entry)
{
  const uint64_t size = ReadableBytes(*entry->second);
  m_CachedBytes -= size;
  g_ProcessCachedBytes -= size;
  m_Store.erase(entry);
  if (m_Store.empty())
  {
    if (const boost::shared_ptr<CReceiveCacheManager> manager = m_Manager.lock())
    {
      manager->RemovePending(shared_from_this(), m_Behavior->GetPriority());
    }
  }
}

void CUDPReceiveCache::Remove(Store::iterator entry)
{
  m_LastDelivered = entry->first;
  Erase(entry);
}

size_t CUDPReceiveCache::DropUpTo(PacketNumber id)
{
  size_t dropped = 0;
  while (!m_Store.empty() && PacketNumber::IsAfter(id, m_Store.begin()->first))
  {
    Remove(m_Store.begin());
    ++dropped;
  }
  return dropped;
}

bool CUDPReceiveCache::HasDeliverable() const
{
  return !m_Store.empty() && IsDeliveryAllowed() && m_Store.begin()->first == m_LastDelivered + 1;
}

boost::shared_ptr<IUdpCmdBuffer> CUDPReceiveCache::DeliverNext()
{
  const auto first = m_Store.begin();
  boost::shared_ptr<IUdpCmdBuffer> buffer = first->second;
  m_LastDelivered = first->first;
  m_Behavior->ExecuteCCmdSideEffects(buffer);
  Remove(first);
  return buffer;
}

boost::shared_ptr<IUdpCmdBuffer> CUDPReceiveCache::DeliverOrCache(const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                                                  bool inOrder)
{
  const PacketNumber localID = m_Behavior->GetLocalID(buffer);
  const bool allowed = IsDeliveryAllowed();
  if ((m_LastDelivered.IsNone() && inOrder) || localID == m_LastDelivered + 1)
  {
    if (!allowed)
    {
      Add(localID, buffer);
      return {};
    }
    if (m_Store.empty() || PacketNumber::IsAfter(m_Store.begin()->first, localID))
    {
      m_LastDelivered = localID;
      m_Behavior->ExecuteCCmdSideEffects(buffer);
      return buffer;
    }
    Add(localID, buffer);
    return DeliverNext();
  }
  if (PacketNumber::IsAfter(localID, m_LastDelivered + 1))
  {
    Add(localID, buffer);
    return {};
  }
  const uint16_t type = buffer->GetCommandType();
  kxhelper::LogF(100, L"PLC - DeliverOrCache: localID=%1%, lastDelivered=%2% globalID=%3% CmdType =%4%",
                 localID.Value(), m_LastDelivered.Value(), buffer->GetPacketNumber().Value(), type);
  if (kxhelper::IsStreamCommandType(type))
  {
    const auto bytes = buffer->GetStreambuf().data();
    const kxhelper::CCmdDataStream stream(static_cast<const unsigned char*>(bytes.data()), bytes.size());
    kxhelper::LogF(100, L"PLC - DeliverOrCache: StreamID %1% Flags %2%", stream.GetStreamId(), stream.GetFlags());
  }
  return {};
}

} // namespace kxdadivor
