#pragma once

#include <string>

namespace kxhelper
{

// Escapes backspace, tab, line feed, form feed, carriage return, double quote, solidus and
// backslash with a backslash; everything else (other control characters too) is copied as is.
// With quoted set the result is wrapped in double quotes.
std::string JsonEscapeString(const std::string& text, bool quoted);

} // namespace kxhelper
