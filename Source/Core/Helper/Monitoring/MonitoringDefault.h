#pragma once

#include <cstdint>

namespace kxhelper
{

// The built-in value of the client setting "DownloadEnvironment_Monitoring".
int32_t GetMonitoringDownloadEnvironment();

} // namespace kxhelper
