#pragma once

// Raw peer bytes as log text: printable ASCII stays, a backslash doubles, CR, LF and TAB become
// "\r", "\n" and "\t", every other byte "\xNN". A peer cannot forge log lines or send the
// terminal control sequences.

#include <cstddef>
#include <string>

namespace kxdadivor
{

std::wstring EscapeForLog(const char* data, std::size_t size);
std::wstring EscapeForLog(const std::string& text);

} // namespace kxdadivor
