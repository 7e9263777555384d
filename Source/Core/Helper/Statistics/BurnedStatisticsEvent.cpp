#include "Core/Helper/Statistics/BurnedStatisticsEvent.h"

#include "Core/Helper/Statistics/StatisticsEvent.h"
#include "Core/Helper/Statistics/StatisticsEventRegistry.h"

namespace kxhelper
{

BurnedStatisticsEvent::BurnedStatisticsEvent(const std::string& n, const std::string& l, const std::string& g,
                                             const std::string& e)
{
  StatisticsEventRegistry::Instance().Register(StatisticsEvent::MakeIdentityKey(n, l, g, e), false);
}

} // namespace kxhelper
