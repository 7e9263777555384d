#pragma once

// Build default of the "ConfigurationEnvironment" setting.

namespace kxhelper
{

extern const char ConfigurationEnvironmentSettingName[];

int GetDefaultConfigurationEnvironment();

} // namespace kxhelper
