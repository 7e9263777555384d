#include "Core/Network/DadiVor/Udp/Web/WebUri.h"

#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Url/UrlUtilities.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>

#include <exception>

namespace kxdadivor
{

namespace
{
const boost::regex& UriExpression()
{
  static const boost::regex expression("^(([^:\\/?#]+):)?(\\/\\/([^\\/?#]*))?([^?#]*)(\\?([^#]*))?(#(.*))?$");
  return expression;
}

kxstd::CException ParseError(const std::string& text)
{
  return kxstd::CException((boost::format("WebUri::parse(): encountered exception '%1%'") % text).str());
}
} // namespace

WebUri::WebUri(const std::string& uri)
{
  parse(uri);
}

void WebUri::parse(const std::string& uri)
{
  boost::smatch match;
  try
  {
    if (!boost::regex_search(uri, match, UriExpression()))
    {
      throw ParseError("regex_search failed");
    }
    if (match.size() != 10)
    {
      throw ParseError("unexpected result size");
    }
    m_Scheme = match[2].str();
    m_Authority = match[4].str();
    m_Path.parse(match[5].str());
    m_Query.parse(match[7].str());
    m_Fragment = match[9].str();
  }
  catch (const kxstd::CException&)
  {
    throw;
  }
  catch (const std::exception& e)
  {
    throw ParseError(e.what());
  }
}

bool WebUri::isEmpty() const
{
  return m_Scheme.empty() && m_Authority.empty() && m_Path.getSegments().empty() && m_Query.getItems().empty() &&
         m_Fragment.empty();
}

void WebUri::Path::parse(const std::string& text)
{
  if (text.empty())
  {
    return;
  }
  m_Segments.clear();
  m_Absolute = text[0] == '/';
  const std::string rest = boost::algorithm::trim_copy_if(text, boost::algorithm::is_any_of("/"));
  boost::algorithm::split(m_Segments, rest, boost::algorithm::is_any_of("/"), boost::algorithm::token_compress_off);
}

std::string WebUri::Path::toString() const
{
  if (m_Segments.empty())
  {
    return {};
  }
  return (m_Absolute ? "/" : "") + boost::algorithm::join(m_Segments, "/");
}

void WebUri::Query::parse(const std::string& text)
{
  if (text.empty())
  {
    return;
  }
  m_Items.clear();
  const std::string rest = boost::algorithm::trim_left_copy_if(text, boost::algorithm::is_any_of("?"));
  boost::algorithm::split(m_Items, rest, boost::algorithm::is_any_of("&"), boost::algorithm::token_compress_off);
}

std::vector<std::pair<std::string, std::string>> WebUri::Query::getParameters() const
{
  std::vector<std::pair<std::string, std::string>> parameters;
  parameters.reserve(m_Items.size());
  for (const std::string& item : m_Items)
  {
    const size_t equals = item.find('=');
    std::string key = equals == std::string::npos ? item : item.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
    parameters.emplace_back(kxurlutils::Unescape(key), kxurlutils::Unescape(value));
  }
  return parameters;
}

} // namespace kxdadivor
