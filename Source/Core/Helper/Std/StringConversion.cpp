#include "Core/Helper/Std/StringConversion.h"

#include "Core/Helper/Std/StringConversionErrorCategory.h"

#include <boost/locale/encoding_utf.hpp>
#include <boost/system/error_code.hpp>

namespace kxstd
{

namespace conv = boost::locale::conv;

std::wstring Utf8ToWString(const std::string& utf8)
{
  return conv::utf_to_utf<wchar_t>(utf8, conv::skip);
}

std::string WStringToUtf8(const std::wstring& wide)
{
  return conv::utf_to_utf<char>(wide, conv::skip);
}

std::wstring Utf8ToWStringStrict(const std::string& utf8)
{
  return conv::utf_to_utf<wchar_t>(utf8, conv::stop);
}

std::string WStringToUtf8Strict(const std::wstring& wide)
{
  return conv::utf_to_utf<char>(wide, conv::stop);
}

std::wstring Utf8ToWide(const std::string& utf8, boost::system::error_code& ec)
{
  try
  {
    std::wstring result = Utf8ToWStringStrict(utf8);
    ec.clear();
    return result;
  }
  catch (const conv::conversion_error&)
  {
    ec = MakeStringConversionError(StringConversionError::ConversionError);
    return Utf8ToWString(utf8);
  }
}

std::string WideToUtf8(const std::wstring& wide, boost::system::error_code& ec)
{
  try
  {
    std::string result = WStringToUtf8Strict(wide);
    ec.clear();
    return result;
  }
  catch (const conv::conversion_error&)
  {
    ec = MakeStringConversionError(StringConversionError::ConversionError);
    return WStringToUtf8(wide);
  }
}

std::wstring Utf8ToWide(const std::string& utf8, bool allowLenient)
{
  boost::system::error_code ec;
  std::wstring result = Utf8ToWide(utf8, ec);
  return (ec && !allowLenient) ? std::wstring() : result;
}

std::string WideToUtf8(const std::wstring& wide, bool allowLenient)
{
  boost::system::error_code ec;
  std::string result = WideToUtf8(wide, ec);
  return (ec && !allowLenient) ? std::string() : result;
}

} // namespace kxstd

std::wstring Utf82WStringEC(const std::string& utf8, bool& error)
{
  boost::system::error_code ec;
  std::wstring result = kxstd::Utf8ToWide(utf8, ec);
  error = static_cast<bool>(ec);
  return error ? std::wstring() : result;
}
