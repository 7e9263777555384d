#pragma once

#include <string>

namespace kxhelper
{

// The lower-case two-letter country code of the user's current locale ("de" for de_DE); a
// longer region code is cut to its first two characters; empty when the locale names no region.
std::wstring GetCountryCode();

// The same steps for a region code as the locale gives it.
std::wstring CountryCodeFromRegion(const std::wstring& region);

} // namespace kxhelper
