#include "Core/Network/DadiVor/HttpServer/HttpRequest.h"

namespace kxdadivor
{

void HttpRequest::Clear()
{
  method.clear();
  uri.clear();
  http_version_major = 0;
  http_version_minor = 0;
  headers.clear();
}

} // namespace kxdadivor
