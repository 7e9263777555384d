#include "Core/Helper/Monitoring/IMonitor.h"

namespace kxhelper
{

IMonitor::~IMonitor() = default;

} // namespace kxhelper
