#include "Core/Network/DadiVor/Udp/FlowControl/UdpOutputTracker.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <algorithm>

namespace kxdadivor
{

UdpOutputTracker::UdpOutputTracker(UdpClock microsecondClock)
  : m_History(10)
  , m_Clock(microsecondClock ? std::move(microsecondClock) : DefaultMicrosecondClock())
{
}

void UdpOutputTracker::AddSent(uint32_t bytes)
{
  m_Sent += bytes;
}

void UdpOutputTracker::Update(uint32_t acknowledgedBytes, int64_t intervalLength)
{
  m_Acknowledged += acknowledgedBytes;
  const int64_t now = static_cast<int64_t>(m_Clock());
  if (now - m_IntervalStart < intervalLength)
  {
    return;
  }
  const uint32_t effective = std::min(m_Sent, m_Acknowledged);
  m_LastEffective = effective;
  m_Sent = 0;
  m_Acknowledged = 0;
  m_IntervalStart = now;
  ++m_Intervals;
  if (m_Maximum < effective)
  {
    kxhelper::LogF(100, L"UdpOutputTracker(): max %1% effectiveSent %2% RTT %3%", m_Maximum, effective, intervalLength);
    m_Maximum = effective;
  }
  m_History.push_back(effective);
}

uint32_t UdpOutputTracker::GetHistoryMaximum() const
{
  return m_History.empty() ? 0 : *std::max_element(m_History.begin(), m_History.end());
}

} // namespace kxdadivor
