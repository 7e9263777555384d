#pragma once

#include "Core/Helper/Settings/ISettingsConverter.h"

#include <map>
#include <string>

namespace kxhelper
{

// A converter over a map from outside name to settings key. Derived converters register their
// names in their constructors and may replace the three-argument Convert to split one outside
// setting into several keys, calling this one for the names they do not handle.
class SettingsConverterBase : public ISettingsConverter
{
public:
  ~SettingsConverterBase() override;

  using ISettingsConverter::Convert;
  // One entry {mapped key, value, flag} when the name is registered (compared code unit by code
  // unit), else none. Logs nothing.
  std::vector<ConvertedSetting> Convert(const std::wstring& name, const SettingVariant& value, bool flag) override;

protected:
  // The name is UTF-8; registering a name again replaces its key.
  void AddConversion(const std::string& name, const std::wstring& key);

private:
  std::map<std::wstring, std::wstring> m_ConversionMap;
};

} // namespace kxhelper
