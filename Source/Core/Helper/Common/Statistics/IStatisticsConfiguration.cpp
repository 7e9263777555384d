#include "Core/Helper/Common/Statistics/IStatisticsConfiguration.h"

namespace kxhelper
{

IStatisticsConfiguration::~IStatisticsConfiguration() = default;

} // namespace kxhelper
