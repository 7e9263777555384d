// Response header lines come from proxies and servers. Feeds the input line by line (as libcurl
// hands them over) and checks the cap and that every value read back is trimmed.
#include "Core/Backend/HttpClient/HttpResponseHeaders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace HttpResponseHeadersFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool Blank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace HttpResponseHeadersFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace HttpResponseHeadersFuzzerDetail;
  const std::string text(reinterpret_cast<const char*>(data), size);
  kxhttp::HttpResponseHeaders headers;
  std::string lastName;
  std::size_t start = 0;
  while (start < text.size())
  {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    headers.AddLine(line);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos)
      lastName = line.substr(0, colon);
    start = end;
  }
  Check(headers.GetBytes() <= kxhttp::HttpResponseHeaders::MaxBytes);
  for (const std::string& name : {std::string("Proxy-Authenticate"), lastName})
    for (const std::string& value : headers.Get(name))
      Check(value.empty() || (!Blank(value.front()) && !Blank(value.back())));
  return 0;
}
