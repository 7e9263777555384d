#pragma once

#include "Core/Helper/Settings/SettingVariant.h"

#include <string>

namespace kxhelper
{

// One result entry of a settings conversion; the flag is copied unchanged from the request.
struct ConvertedSetting
{
  std::wstring key;
  SettingVariant value;
  bool flag = false;
};

} // namespace kxhelper
