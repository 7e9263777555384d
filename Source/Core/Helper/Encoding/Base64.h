#pragma once

// Base64 text forms of byte strings.
// The own codec writes the standard alphabet with "=" padding and no line breaks. Its decoder
// is lenient on purpose (stored keys and passwords were written by older versions): it skips
// white space and stops quietly at the first "=" or foreign character. The url-safe pair wraps
// Crypto++'s base64url filters. Nothing here reports an error.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{

std::string Base64Encode(const void* bytes, uint64_t length);
std::string Base64Encode(const ByteArrayTuple& bytes);
std::wstring Base64EncodeToWString(const void* bytes, uint64_t length);
std::wstring Base64EncodeToWString(const ByteArrayTuple& bytes);

// The decoded bytes, up to the first character that does not belong.
std::string Base64Decode(const std::string& text);
std::string Base64Decode(const std::wstring& text);
ByteArrayTuple Base64DecodeToByteArray(const std::string& text);
ByteArrayTuple Base64DecodeToByteArray(const std::wstring& text);

// "-" and "_" for 62 and 63; "=" padding only when asked for.
std::string Base64UrlEncode(const void* bytes, uint64_t length, bool pad);
std::string Base64UrlEncode(const ByteArrayTuple& bytes, bool pad);
// Characters outside the url alphabet (padding included) are skipped.
ByteArrayTuple Base64UrlDecode(const std::string& text);

} // namespace kxhelper
