#pragma once

#include <string>

namespace kxhelper
{

// Announces the calling thread's name in the log (level 70); thread bodies call it first.
void SetThreadName(const std::wstring& name);

} // namespace kxhelper
