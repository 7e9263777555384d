#include "Core/Helper/ProviderRecords/ConfigurationEnvironment.h"

namespace kxhelper
{

const char ConfigurationEnvironmentSettingName[] = "ConfigurationEnvironment";

int GetDefaultConfigurationEnvironment()
{
  return 0;
}

} // namespace kxhelper
