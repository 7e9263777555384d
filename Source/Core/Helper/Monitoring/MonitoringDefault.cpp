#include "Core/Helper/Monitoring/MonitoringDefault.h"

namespace kxhelper
{

int32_t GetMonitoringDownloadEnvironment()
{
  return 0;
}

} // namespace kxhelper
