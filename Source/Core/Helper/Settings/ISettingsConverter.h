#pragma once

#include "Core/Helper/Settings/ConvertedSetting.h"

#include <string>
#include <vector>

namespace kxhelper
{

// Turns a setting that arrives under an outside name into settings keys and values. A settings
// object asks its converters in order and takes the first non-empty result.
class ISettingsConverter
{
public:
  virtual ~ISettingsConverter();

  virtual std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag) = 0;
  // The same request with one further argument, which the base ignores.
  virtual std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag,
                                                int extra);
};

} // namespace kxhelper
