// Request targets of the metrics page come from HTTP clients. Parses the input as a URI and
// checks that the only failure is the parser's own exception, that every query item gives one
// parameter, and that a path text without ':', '?' or '#' parses back to the same path.
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Udp/Web/WebUri.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace WebUriFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace WebUriFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace WebUriFuzzerDetail;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try
  {
    kxdadivor::WebUri uri(text);
    Check(uri.getQuery().getParameters().size() == uri.getQuery().getItems().size());
    const std::string path = uri.getPath().toString();
    // A path that reads as a scheme, authority, query or fragment is not one on its own.
    if (path.find_first_of("?#:") == std::string::npos && path.rfind("//", 0) != 0)
    {
      kxdadivor::WebUri again(path);
      Check(again.getPath().toString() == path);
    }
  }
  catch (const kxstd::CException&)
  {
  }
  return 0;
}
