#pragma once

// The product name the application presents itself under, and whether this is a branded build.
// Set once at start-up before other threads read.

#include <string>

namespace kxhelper
{

void SetProductName(const std::wstring& name, bool branded);
// A copy of the product name taken at the first read of either name.
const std::wstring& GetGuiName();
bool IsBrandedBuild();

namespace ProductNameStore
{
// The stored name. Not kxhelper::GetProductName: that name is taken by the edition's product
// text (Meeting/ProductText.h), which returns by value.
const std::wstring& GetProductName();
} // namespace ProductNameStore

} // namespace kxhelper
