#include "Core/Network/DadiVor/Tcp/ReconnectRequestGuard.h"

#include "Core/Helper/Clock/TickCount.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"

namespace kxdadivor
{

ReconnectRequestGuard::ReconnectRequestGuard(Clock clock, Interval interval)
  : m_Clock(std::move(clock))
  , m_Interval(std::move(interval))
{
}

ReconnectRequestGuard& ReconnectRequestGuard::Instance()
{
  // Never destroyed: carriers may ask while the process ends.
  static ReconnectRequestGuard* guard =
      new ReconnectRequestGuard([]() { return kxhelper::GetTickCountMs(); },
                                []() {
                                  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
                                  const int32_t seconds =
                                      settings ? settings->GetInt(std::wstring(L"DoSPreventionTimeInterval")) : 0;
                                  return seconds > 0 ? static_cast<uint32_t>(seconds) : DefaultIntervalSeconds;
                                });
  return *guard;
}

void ReconnectRequestGuard::Expire(std::deque<uint64_t>& times, uint64_t now, uint64_t interval) const
{
  while (!times.empty() && now - times.front() >= interval)
    times.pop_front();
}

bool ReconnectRequestGuard::IsBlocked(const boost::asio::ip::address& address)
{
  const uint64_t now = m_Clock();
  const uint64_t interval = uint64_t(m_Interval()) * 1000;
  std::lock_guard<std::mutex> lock(m_Mutex);
  const auto entry = m_WrongKeys.find(address);
  if (entry == m_WrongKeys.end())
    return false;
  Expire(entry->second, now, interval);
  if (entry->second.empty())
  {
    m_WrongKeys.erase(entry);
    return false;
  }
  return entry->second.size() >= MaxWrongKeys;
}

void ReconnectRequestGuard::RecordWrongKey(const boost::asio::ip::address& address)
{
  const uint64_t now = m_Clock();
  const uint64_t interval = uint64_t(m_Interval()) * 1000;
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto entry = m_WrongKeys.find(address);
  if (entry == m_WrongKeys.end())
  {
    if (m_WrongKeys.size() >= MaxAddresses)
    {
      // Drop the address whose last wrong key is oldest.
      auto oldest = m_WrongKeys.begin();
      for (auto candidate = m_WrongKeys.begin(); candidate != m_WrongKeys.end(); ++candidate)
        if (candidate->second.empty() || candidate->second.back() < oldest->second.back())
          oldest = candidate;
      m_WrongKeys.erase(oldest);
    }
    entry = m_WrongKeys.emplace(address, std::deque<uint64_t>()).first;
  }
  Expire(entry->second, now, interval);
  entry->second.push_back(now);
  // Only the most recent ones matter.
  while (entry->second.size() > MaxWrongKeys)
    entry->second.pop_front();
}

} // namespace kxdadivor
