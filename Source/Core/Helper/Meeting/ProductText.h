#pragma once

// Texts that depend on which product this build is.

#include <string>

namespace kxhelper
{

// "Zelio" for the meeting edition, "Kestrix" otherwise; enters the machine-identifier derivation.
std::wstring GetProductName();

// The user agent of the HTTP client. A plain array, so it is usable during static
// initialisation and every user sees the same object.
inline constexpr wchar_t UserAgentText[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Portwell)";

} // namespace kxhelper
