#pragma once

#include <string>

namespace kxhelper
{

bool IsProcessor64Bit();
// "x64" on a 64-bit processor, else "x86".
std::wstring GetProcessorArchitectureName();
// The processor's name as the system gives it; empty when it gives none.
std::wstring GetProcessorTypeName();

} // namespace kxhelper
