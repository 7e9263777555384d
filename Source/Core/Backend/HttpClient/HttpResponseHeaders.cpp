#include "Core/Backend/HttpClient/HttpResponseHeaders.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace kxhttp
{

void HttpResponseHeaders::AddLine(const std::string& line)
{
  if (boost::algorithm::starts_with(line, "HTTP/"))
  {
    m_Headers.clear();
    m_Bytes = 0;
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || line.size() > MaxBytes - m_Bytes)
    return;
  m_Bytes += line.size();
  m_Headers.emplace_back(boost::algorithm::trim_copy(line.substr(0, colon)),
                         boost::algorithm::trim_copy(line.substr(colon + 1)));
}

std::vector<std::string> HttpResponseHeaders::Get(const std::string& name) const
{
  std::vector<std::string> values;
  for (const auto& header : m_Headers)
    if (boost::algorithm::iequals(header.first, name))
      values.push_back(header.second);
  return values;
}

} // namespace kxhttp
