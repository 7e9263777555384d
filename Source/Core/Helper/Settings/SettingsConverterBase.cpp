#include "Core/Helper/Settings/SettingsConverterBase.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

namespace kxhelper
{

SettingsConverterBase::~SettingsConverterBase() = default;

std::vector<ConvertedSetting> SettingsConverterBase::Convert(const std::wstring& name, const SettingVariant& value,
                                                             bool flag)
{
  const auto found = m_ConversionMap.find(name);
  if (found == m_ConversionMap.end())
    return {};
  return {ConvertedSetting{found->second, value, flag}};
}

void SettingsConverterBase::AddConversion(const std::string& name, const std::wstring& key)
{
  m_ConversionMap[kxstd::Utf8ToWString(name)] = key;
}

} // namespace kxhelper
