#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCacheException.h"

#include <boost/asio/buffer.hpp>

#include <string>

namespace kxdadivor
{

CUDPSendCache::CUDPSendCache(uint32_t limit)
  : m_Limit(limit)
{
}

uint32_t CUDPSendCache::ReadableBytes(const IUdpCmdBuffer& buffer)
{
  return static_cast<uint32_t>(buffer.GetStreambuf().size());
}

void CUDPSendCache::Add(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  auto& slot = m_Entries[buffer->GetPacketNumber()];
  if (slot)
  {
    m_CachedBytes -= ReadableBytes(*slot);
  }
  slot = buffer;
  m_CachedBytes += ReadableBytes(*buffer);
}

boost::shared_ptr<IUdpCmdBuffer> CUDPSendCache::Get(PacketNumber number) const
{
  const auto it = m_Entries.find(number);
  if (it == m_Entries.end())
  {
    throw CUDPSendCacheException(L"PLC - packet " + std::to_wstring(number.Value()) + L" not available",
                                 NotAvailableCode);
  }
  return it->second;
}

bool CUDPSendCache::RemoveUpTo(PacketNumber n)
{
  m_LastRemovedBytes = 0;
  const uint32_t before = m_CachedBytes;
  auto it = m_Entries.begin();
  while (it != m_Entries.end() && !PacketNumber::IsAfter(it->first, n))
  {
    const CompletionHandler ackHandler = it->second->GetAckHandler();
    if (ackHandler)
    {
      ackHandler(boost::system::error_code());
    }
    m_LastRemovedBytes += ReadableBytes(*it->second);
    it = m_Entries.erase(it);
  }
  m_CachedBytes -= m_LastRemovedBytes;
  m_BecameWithinLimit = m_Limit < before && m_CachedBytes <= m_Limit;
  return m_BecameWithinLimit;
}

PacketNumber CUDPSendCache::GetHighestPacketNumber() const
{
  return m_Entries.empty() ? PacketNumber::None() : m_Entries.rbegin()->first;
}

PacketNumber CUDPSendCache::GetLowestPacketNumber() const
{
  return m_Entries.empty() ? PacketNumber::None() : m_Entries.begin()->first;
}

std::unique_ptr<CUDPSendCache> CUDPSendCache::Copy() const
{
  std::unique_ptr<CUDPSendCache> copy(new CUDPSendCache(m_Limit));
  copy->m_Entries = m_Entries;
  copy->m_CachedBytes = m_CachedBytes;
  return copy;
}

std::vector<boost::shared_ptr<IUdpCmdBuffer>> CUDPSendCache::GetRange(PacketNumber first, uint32_t span) const
{
  std::vector<boost::shared_ptr<IUdpCmdBuffer>> found;
  for (const auto& entry : m_Entries)
  {
    if (entry.first - first <= span)
    {
      found.push_back(entry.second);
    }
  }
  return found;
}

void CUDPSendCache::CollectHandlers(std::list<CompletionHandler>& sendHandlers,
                                    std::list<CompletionHandler>& ackHandlers) const
{
  for (const auto& entry : m_Entries)
  {
    CompletionHandler handler = entry.second->GetSendHandler();
    if (handler)
    {
      sendHandlers.push_back(std::move(handler));
    }
    handler = entry.second->GetAckHandler();
    if (handler)
    {
      ackHandlers.push_back(std::move(handler));
    }
  }
}

std::vector<kxhelper::CCommand> CUDPSendCache::BuildFlushCommands() const
{
  std::vector<kxhelper::CCommand> commands;
  auto it = m_Entries.cbegin();
  while (it != m_Entries.cend())
  {
    const auto start = it;
    kxhelper::CCommand command = BuildFlushCommand(it);
    if (it == start)
    {
      // A datagram larger than any flush command: it cannot be carried over, so it is left out
      // rather than stopping the walk.
      ++it;
      continue;
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

kxhelper::CCommand CUDPSendCache::BuildFlushCommand(Entries::const_iterator& from) const
{
  std::vector<uint32_t> ids;
  std::vector<unsigned char> data;
  uint32_t p = 0;
  for (; from != m_Entries.cend(); ++from)
  {
    const uint32_t size = ReadableBytes(*from->second);
    if (p + 4 + size > UdpControlCommands::MaxFlushSerializedSize)
    {
      break;
    }
    ids.push_back(from->first.Value());
    const auto bytes = from->second->GetStreambuf().data();
    const auto* begin = static_cast<const unsigned char*>(bytes.data());
    data.insert(data.end(), begin, begin + size);
    p += 4 + size;
  }
  return UdpControlCommands::WriteFlush(ids, data, from == m_Entries.cend());
}

} // namespace kxdadivor
