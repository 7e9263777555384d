#include "Core/Helper/Statistics/IStatisticsConfiguration.h"

namespace kxhelper
{

IStatisticsConfiguration::~IStatisticsConfiguration() = default;

} // namespace kxhelper
