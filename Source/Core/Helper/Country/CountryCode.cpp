#include "Core/Helper/Country/CountryCode.h"

#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXLocale/KXLocale.h"

#include <locale>
#include <optional>

namespace kxhelper
{

std::wstring CountryCodeFromRegion(const std::wstring& region)
{
  std::wstring code = region.size() < 3 ? region : region.substr(0, 2);
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale());
  for (wchar_t& c : code)
    c = facet.tolower(c);
  return code;
}

std::wstring GetCountryCode()
{
  const std::optional<std::string> region = KXLocale::currentCountryCode();
  if (!region)
    return {};
  return CountryCodeFromRegion(kxstd::Utf8ToWString(*region));
}

} // namespace kxhelper
