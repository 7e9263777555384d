#include "Core/Network/DadiVor/Connection/IConnectionStatistics.h"

namespace kxdadivor
{

IConnectionStatistics::~IConnectionStatistics() = default;

} // namespace kxdadivor
