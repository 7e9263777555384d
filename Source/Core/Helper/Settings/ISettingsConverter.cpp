#include "Core/Helper/Settings/ISettingsConverter.h"

namespace kxhelper
{

ISettingsConverter::~ISettingsConverter() = default;

std::vector<ConvertedSetting> ISettingsConverter::Convert(const std::wstring& name, const SettingVariant& value,
                                                          bool flag, int /*extra*/)
{
  return Convert(name, value, flag);
}

} // namespace kxhelper
