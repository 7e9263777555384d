#include "Core/Helper/Statistics/StatisticsEvent.h"

#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Statistics/StatisticsEventBurnedException.h"
#include "Core/Helper/Statistics/StatisticsEventRegistry.h"

namespace kxhelper
{

StatisticsEvent::StatisticsEvent(const std::string& n, const std::string& l, const std::string& g, const std::string& e)
  : m_Properties{{"N", n}, {"L", l}, {"G", g}, {"E", e}}
{
  if (!n.empty() && !l.empty() && !g.empty() && !e.empty())
    m_Id = StatisticsEventRegistry::Instance().Register(MakeIdentityKey(n, l, g, e), true);
}

StatisticsEvent::~StatisticsEvent() = default;

std::string StatisticsEvent::MakeIdentityKey(const std::string& n, const std::string& l, const std::string& g,
                                             const std::string& e)
{
  const char separator = '\x1f';
  return n + separator + l + separator + g + separator + e;
}

void StatisticsEvent::SetProperty(const std::string& key, const std::string& value)
{
  m_Properties[key] = value;
}

StatisticsEvent StatisticsEventFromByteArray(const ByteArrayTuple& bytes)
{
  const auto parts = ByteArrayHelper::ByteArrayTupleToVector(bytes, [](const ByteArrayTuple& t) {
                       return ByteArrayHelper::ToUTF8String(t);
                     }).second;
  if (parts.size() == 4)
  {
    try
    {
      return StatisticsEvent(parts[0], parts[1], parts[2], parts[3]);
    }
    catch (const StatisticsEventBurnedException&)
    {
    }
  }
  return StatisticsEvent("", "", "", "");
}

uint64_t GetStatisticsEventCount()
{
  return StatisticsEventRegistry::Instance().GetCount();
}

} // namespace kxhelper
