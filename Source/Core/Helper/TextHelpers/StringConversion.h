#pragma once

#include <string>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxstd
{

// Wide texts are UTF-32 (wchar_t is 32 bits here). Decoding rejects lead bytes 80-C1 and above F4,
// missing continuation bytes, overlong forms, surrogates, values above U+10FFFF and a sequence cut
// off at the end. Lenient conversions drop each malformed sequence (no replacement character) and
// never fail; strict ones throw boost::locale::conv::conversion_error ("Conversion failed").
std::wstring Utf8ToWString(const std::string& utf8);
std::string WStringToUtf8(const std::wstring& wide);
std::wstring Utf8ToWStringStrict(const std::string& utf8);
std::string WStringToUtf8Strict(const std::wstring& wide);

// On malformed input the code becomes value 1 of StringConversionErrorCategory and the lenient
// result is returned. On success the code is cleared.
std::wstring Utf8ToWide(const std::string& utf8, boost::system::error_code& ec);
std::string WideToUtf8(const std::wstring& wide, boost::system::error_code& ec);

// With allowLenient false, malformed input gives an empty text; with true, the lenient result.
std::wstring Utf8ToWide(const std::string& utf8, bool allowLenient);
std::string WideToUtf8(const std::wstring& wide, bool allowLenient);
std::string ConvertToUtf8(const std::wstring& wide, bool allowLenient);
std::wstring ConvertFromUtf8(const std::string& utf8, bool allowLenient);

} // namespace kxstd

// Empty text and the flag set on an invalid sequence.
std::wstring Utf82WStringEC(const std::string& utf8, bool& error);
