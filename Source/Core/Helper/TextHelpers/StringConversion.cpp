#include "Core/Helper/TextHelpers/StringConversion.h"

#include "Core/Helper/TextHelpers/StringConversionErrorCategory.h"

#include <boost/locale/encoding_errors.hpp>
#include <boost/locale/utf.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <iterator>

namespace kxstd
{

namespace StringConversionDetail
{

namespace utf = boost::locale::utf;
using Utf8Traits = utf::utf_traits<char>;

// Decodes like boost.locale's utf_to_utf, with one difference: boost also swallows the byte that
// breaks an unfinished sequence, so "E2 82 61" lost the valid 'a'. Here only the bytes of the
// malformed sequence are dropped and decoding resumes at the breaking byte, which gives the
// same result as Python's "ignore" error handler. Returns false when anything was malformed;
// with stopAtError it returns at the first malformed sequence.
bool DecodeUtf8(const std::string& in, std::wstring& out, bool stopAtError)
{
  out.clear();
  out.reserve(in.size());
  bool valid = true;
  const std::size_t size = in.size();
  std::size_t pos = 0;
  while (pos < size)
  {
    const unsigned char lead = static_cast<unsigned char>(in[pos++]);
    const int trailSize = Utf8Traits::trail_length(static_cast<char>(lead));
    if (trailSize == 0)
    {
      out.push_back(static_cast<wchar_t>(lead));
      continue;
    }
    bool malformed = trailSize < 0;
    std::uint32_t codePoint = 0;
    if (!malformed)
    {
      codePoint = lead & ((1u << (6 - trailSize)) - 1);
      for (int i = 0; i < trailSize; ++i)
      {
        if (pos >= size || !Utf8Traits::is_trail(in[pos]))
        {
          malformed = true; // cut off: the breaking byte starts the next sequence
          break;
        }
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(in[pos++]) & 0x3Fu);
      }
      if (!malformed)
        malformed = !utf::is_valid_codepoint(codePoint) || Utf8Traits::width(codePoint) != trailSize + 1;
    }
    if (malformed)
    {
      valid = false;
      if (stopAtError)
        return false;
      continue;
    }
    out.push_back(static_cast<wchar_t>(codePoint));
  }
  return valid;
}

bool EncodeUtf8(const std::wstring& in, std::string& out, bool stopAtError)
{
  out.clear();
  out.reserve(in.size());
  bool valid = true;
  for (wchar_t unit : in)
  {
    const auto codePoint = static_cast<std::uint32_t>(unit);
    if (!utf::is_valid_codepoint(codePoint))
    {
      valid = false;
      if (stopAtError)
        return false;
      continue;
    }
    Utf8Traits::encode(codePoint, std::back_inserter(out));
  }
  return valid;
}

} // namespace StringConversionDetail

std::wstring Utf8ToWString(const std::string& utf8)
{
  std::wstring result;
  StringConversionDetail::DecodeUtf8(utf8, result, false);
  return result;
}

std::string WStringToUtf8(const std::wstring& wide)
{
  std::string result;
  StringConversionDetail::EncodeUtf8(wide, result, false);
  return result;
}

std::wstring Utf8ToWStringStrict(const std::string& utf8)
{
  std::wstring result;
  if (!StringConversionDetail::DecodeUtf8(utf8, result, true))
    throw boost::locale::conv::conversion_error();
  return result;
}

std::string WStringToUtf8Strict(const std::wstring& wide)
{
  std::string result;
  if (!StringConversionDetail::EncodeUtf8(wide, result, true))
    throw boost::locale::conv::conversion_error();
  return result;
}

std::wstring Utf8ToWide(const std::string& utf8, boost::system::error_code& ec)
{
  std::wstring result;
  if (StringConversionDetail::DecodeUtf8(utf8, result, false))
    ec.clear();
  else
    ec = MakeStringConversionError(StringConversionError::ConversionError);
  return result;
}

std::string WideToUtf8(const std::wstring& wide, boost::system::error_code& ec)
{
  std::string result;
  if (StringConversionDetail::EncodeUtf8(wide, result, false))
    ec.clear();
  else
    ec = MakeStringConversionError(StringConversionError::ConversionError);
  return result;
}

std::wstring Utf8ToWide(const std::string& utf8, bool allowLenient)
{
  std::wstring result;
  return (StringConversionDetail::DecodeUtf8(utf8, result, !allowLenient) || allowLenient) ? result : std::wstring();
}

std::string WideToUtf8(const std::wstring& wide, bool allowLenient)
{
  std::string result;
  return (StringConversionDetail::EncodeUtf8(wide, result, !allowLenient) || allowLenient) ? result : std::string();
}

std::string ConvertToUtf8(const std::wstring& wide, bool allowLenient)
{
  return WideToUtf8(wide, allowLenient);
}

std::wstring ConvertFromUtf8(const std::string& utf8, bool allowLenient)
{
  return Utf8ToWide(utf8, allowLenient);
}

} // namespace kxstd

std::wstring Utf82WStringEC(const std::string& utf8, bool& error)
{
  std::wstring result;
  error = !kxstd::StringConversionDetail::DecodeUtf8(utf8, result, true);
  if (error)
    result.clear();
  return result;
}
