#pragma once

#include "Core/Helper/Settings/SettingsConverterBase.h"

namespace kxhelper
{

// The default converter of every settings object: "EnableLogging" becomes "Logging".
class SettingsConverter : public SettingsConverterBase
{
public:
  SettingsConverter();
  ~SettingsConverter() override;
};

} // namespace kxhelper
