#include "Core/Helper/Statistics/StatisticsEventRegistry.h"

#include "Core/Helper/Statistics/StatisticsEvent.h"
#include "Core/Helper/Statistics/StatisticsEventBurnedException.h"

namespace kxhelper
{

StatisticsEventRegistry& StatisticsEventRegistry::Instance()
{
  // Never destroyed: events may be made during static destruction.
  static StatisticsEventRegistry* const registry = new StatisticsEventRegistry();
  return *registry;
}

StatisticsEventRegistry::StatisticsEventRegistry()
{
  // The empty identity is index 0, so events with an empty part share it.
  m_Entries.emplace(StatisticsEvent::MakeIdentityKey("", "", "", ""), Entry{true, 0});
}

uint64_t StatisticsEventRegistry::Register(const std::string& identityKey, bool isEvent)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  const auto it = m_Entries.find(identityKey);
  if (it != m_Entries.end())
  {
    if (it->second.isEvent != isEvent)
      throw StatisticsEventBurnedException(identityKey);
    return it->second.index;
  }
  const uint64_t index = m_Entries.size();
  m_Entries.emplace(identityKey, Entry{isEvent, index});
  return index;
}

uint64_t StatisticsEventRegistry::GetCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Entries.size();
}

} // namespace kxhelper
