#include "Core/Network/DadiVor/Udp/LossControl/CPacketGaps.h"

#include "Core/Helper/Clock/TickCount.h"

namespace kxdadivor
{

CPacketGaps::~CPacketGaps() = default;

uint64_t CPacketGaps::GetTickCount() const
{
  return kxhelper::GetTickCountMs();
}

void CPacketGaps::AddRange(PacketNumber first, PacketNumber last)
{
  if (PacketNumber::IsAfter(first, last))
  {
    return;
  }
  const uint64_t now = GetTickCount();
  std::lock_guard<std::mutex> lock(m_Lock);
  PacketNumber number(first.Value());
  while (m_Gaps.size() < MaxGaps)
  {
    m_Gaps.emplace(number, now);
    if (number == last)
    {
      break;
    }
    ++number;
  }
}

bool CPacketGaps::Remove(PacketNumber number)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Gaps.erase(number) != 0;
}

PacketNumber CPacketGaps::GetFirstGap() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Gaps.empty() ? PacketNumber::None() : m_Gaps.begin()->first;
}

bool CPacketGaps::HasGaps() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return !m_Gaps.empty();
}

size_t CPacketGaps::GetCount() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Gaps.size();
}

std::vector<CPacketGaps::Range> CPacketGaps::GetStaleRanges()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return CollectRanges(m_Gaps.end(), StaleWait);
}

std::vector<CPacketGaps::Range> CPacketGaps::GetStaleRangesUpTo(PacketNumber number)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  auto end = m_Gaps.begin();
  while (end != m_Gaps.end() && !PacketNumber::IsAfter(end->first, number))
  {
    ++end;
  }
  return CollectRanges(end, StaleWaitUpTo);
}

std::vector<CPacketGaps::Range> CPacketGaps::CollectRanges(Gaps::iterator end, uint64_t wait)
{
  std::vector<Range> ranges;
  const uint64_t now = GetTickCount();
  auto it = m_Gaps.begin();
  while (it != end)
  {
    if (now - it->second < wait)
    {
      ++it;
      continue;
    }
    it->second = now;
    Range range(it->first, it->first);
    ++it;
    while (it != end && it->first.Value() == range.second.Value() + 1 && now - it->second >= wait)
    {
      it->second = now;
      range.second = it->first;
      ++it;
    }
    ranges.push_back(range);
  }
  return ranges;
}

} // namespace kxdadivor
