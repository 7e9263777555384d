#pragma once

#include <string>

namespace kxhelper
{

// A value that the custom configuration keeps encrypted: Base64 of the storage cipher's output
// over UTF-16LE text. Trailing NULs (the cipher's zero padding) are removed. The empty text when
// the value cannot be decrypted.
std::wstring DecodeEncryptedConfigString(const std::wstring& base64Text);

} // namespace kxhelper
