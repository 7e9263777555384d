#pragma once

#include <string>

namespace kxhelper
{

// The brand the process runs under, stored once at start-up before anything reads it. This
// program passes the base name "Zelio" and branded false.
void SetUpBrand(const std::wstring& baseName, int versionNumber, bool branded);

std::wstring GetBrandBaseName();
std::string GetBrandBaseNameUtf8();
std::wstring GetBrandVersionText();
// A copy of the base name taken on the first call, never changed afterwards.
std::wstring GetBrandGuiName();
bool IsBranded();

} // namespace kxhelper
