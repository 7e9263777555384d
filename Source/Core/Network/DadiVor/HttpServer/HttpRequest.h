#pragma once

// One HTTP/1.x request head as the request parser fills it. The parser only appends; the
// connection clears the record between requests.

#include <cstdint>
#include <string>
#include <vector>

namespace kxdadivor
{

struct HttpHeader
{
  std::string name;
  std::string value;
};

struct HttpRequest
{
  std::string method;
  std::string uri;
  int32_t http_version_major = 0;
  int32_t http_version_minor = 0;
  std::vector<HttpHeader> headers;

  void Clear();
};

} // namespace kxdadivor
