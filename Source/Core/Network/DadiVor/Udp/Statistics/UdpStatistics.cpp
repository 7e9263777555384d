#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <string>

namespace kxdadivor
{

namespace
{
const wchar_t* const UdpCounterNames[UdpStatistics::CounterCount] = {
    L"rf", L"ip", L"wa", L"ts", L"rp", L"dp", L"nf", L"th", L"rrp", L"prp", L"tl", L"scf", L"nb", L"cdp", L"fc"};
}

UdpStatistics::UdpStatistics(uint32_t intervalSeconds, UdpClock tickClock)
  : m_Interval(intervalSeconds)
  , m_Clock(tickClock ? std::move(tickClock) : DefaultTickClock())
{
  m_PeriodStart = NowSeconds();
}

UdpStatistics::~UdpStatistics()
{
  bool any = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    any = !m_Counters.empty();
  }
  if (any)
  {
    Report();
  }
}

void UdpStatistics::SetOwnerId(uint64_t id)
{
  m_OwnerId = id;
}

void UdpStatistics::Add(int counter, uint32_t amount)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Counters[counter] += amount;
  }
  if (NowSeconds() - m_PeriodStart.load() >= m_Interval)
  {
    Report();
  }
}

void UdpStatistics::Report()
{
  std::wstring text;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& counter : m_Counters)
    {
      text += GetCounterName(counter.first);
      text += L"=";
      text += std::to_wstring(counter.second);
      text += L" ";
    }
    m_Counters.clear();
    m_PeriodStart = NowSeconds();
  }
  kxhelper::LogF(200, L"UdpConnection[%1%]: UDP statistics: %2%", m_OwnerId.load(), text);
}

const wchar_t* UdpStatistics::GetCounterName(int counter)
{
  if (counter < 0 || counter >= CounterCount)
  {
    return L"";
  }
  return UdpCounterNames[counter];
}

uint32_t UdpStatistics::NowSeconds() const
{
  return static_cast<uint32_t>(m_Clock() / 1000);
}

} // namespace kxdadivor
