#include "Core/Helper/Url/UrlUtilities.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

#include <curl/curl.h>

#include <climits>

namespace kxurlutils
{

namespace UrlUtilitiesDetail
{

// libcurl's escaping functions take an int length and need no easy handle (since 7.82).
bool FitsCurlLength(const std::string& text)
{
  return text.size() <= static_cast<size_t>(INT_MAX);
}

bool CurlUnescape(const std::string& text, std::string& decoded)
{
  if (!FitsCurlLength(text))
    return false;
  int length = 0;
  char* result = curl_easy_unescape(nullptr, text.c_str(), static_cast<int>(text.size()), &length);
  if (result == nullptr)
    return false;
  decoded.assign(result, static_cast<size_t>(length));
  curl_free(result);
  return true;
}

} // namespace UrlUtilitiesDetail

std::wstring EscapeW(const std::wstring& text)
{
  std::string utf8;
  try
  {
    utf8 = kxstd::WStringToUtf8Strict(text);
  }
  catch (const std::exception&)
  {
    return {};
  }
  if (!UrlUtilitiesDetail::FitsCurlLength(utf8))
    return {};
  char* escaped = curl_easy_escape(nullptr, utf8.c_str(), static_cast<int>(utf8.size()));
  if (escaped == nullptr)
    return {};
  const std::string result(escaped);
  curl_free(escaped);
  return kxstd::Utf8ToWString(result);
}

std::wstring UnescapeW(const std::wstring& text)
{
  std::string decoded;
  if (!UrlUtilitiesDetail::CurlUnescape(kxstd::WStringToUtf8(text), decoded))
    return {};
  try
  {
    return kxstd::Utf8ToWStringStrict(decoded);
  }
  catch (const std::exception&)
  {
    return {};
  }
}

std::string Unescape(const std::string& text)
{
  std::string decoded;
  if (!UrlUtilitiesDetail::CurlUnescape(text, decoded))
    return {};
  return decoded;
}

std::wstring UnescapeLenient(const std::wstring& text)
{
  std::string decoded;
  if (!UrlUtilitiesDetail::CurlUnescape(kxstd::WStringToUtf8(text), decoded))
    return text;
  // As a C string, the way the decoder has always read it.
  return kxstd::Utf8ToWString(std::string(decoded.c_str()));
}

} // namespace kxurlutils
