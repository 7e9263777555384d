#include "Core/Helper/Url/URLSchema.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Url/UrlUtilities.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <vector>

namespace kxurlutils
{

URLSchema::URLSchema(const std::wstring& link)
{
  DecodeURLSchema(link);
}

bool URLSchema::GetParameter(const std::wstring& key, std::wstring& value) const
{
  const auto found = m_Parameters.find(key);
  if (found == m_Parameters.end())
    return false;
  value = found->second;
  return true;
}

void URLSchema::DecodeURLSchema(const std::wstring& link)
{
  std::vector<std::wstring> segments;
  boost::algorithm::split(segments, link, boost::algorithm::is_any_of(L"?"), boost::algorithm::token_compress_on);
  if (segments.size() == 1)
  {
    m_Path = UnescapeLenient(segments[0]);
  }
  else if (segments.size() == 2)
  {
    m_Path = UnescapeLenient(segments[0]);
    std::vector<std::wstring> pieces;
    boost::algorithm::split(pieces, segments[1], boost::algorithm::is_any_of(L"&"),
                            boost::algorithm::token_compress_on);
    for (const std::wstring& piece : pieces)
    {
      const std::wstring::size_type equals = piece.find(L'=');
      const std::wstring key = UnescapeLenient(piece.substr(0, equals));
      const std::wstring value =
          equals == std::wstring::npos ? std::wstring() : UnescapeLenient(piece.substr(equals + 1));
      // The first occurrence of a key wins.
      m_Parameters.emplace(key, value);
    }
  }
  else
  {
    if (kxhelper::GetLogLevel() <= 200)
      kxhelper::Log(L"DecodeURLSchema: invalid segments structure", 200);
  }
  if (!m_Path.empty() && m_Path.back() == L'/')
    m_Path.pop_back();
}

} // namespace kxurlutils
