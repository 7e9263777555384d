#include "Core/Helper/Settings/SettingsConverter.h"

namespace kxhelper
{

SettingsConverter::SettingsConverter()
{
  AddConversion("EnableLogging", L"Logging");
}

SettingsConverter::~SettingsConverter() = default;

} // namespace kxhelper
