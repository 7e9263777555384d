#pragma once

#include <string>

namespace kxversion
{

// The build's date and time as the compiler stamps them: "Mar  1 2024 09:05:07" (20 characters,
// the day right-aligned in two).
std::wstring GetBuildDate();

} // namespace kxversion
