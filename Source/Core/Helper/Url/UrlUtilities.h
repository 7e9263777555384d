#pragma once

#include <string>

namespace kxurlutils
{

// The UTF-8 form of the text percent-encoded by libcurl: every byte but A-Z, a-z, 0-9, "-",
// ".", "_" and "~" becomes "%XX" (upper-case hex). Empty for a text that is not valid Unicode.
std::wstring EscapeW(const std::wstring& text);
// Decodes "%XX" sequences of the UTF-8 form ("+" stays "+"); empty when the decoded bytes are
// not valid UTF-8.
std::wstring UnescapeW(const std::wstring& text);
// Decodes "%XX" sequences of the bytes; decoded zero bytes are kept.
std::string Unescape(const std::string& text);

// The decoder's unescaping: lenient conversions both ways, and the text unchanged when libcurl
// gives nothing back. A decoded zero byte ends the text.
std::wstring UnescapeLenient(const std::wstring& text);

} // namespace kxurlutils
