// Links reach the program from the system when a user opens one: any text may arrive. Checks the
// decoder's invariants: no parameters without a query, and escaping that round-trips.
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Helper/Url/URLSchema.h"
#include "Core/Helper/Url/UrlUtilities.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace URLSchemaFuzzerDetail
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace URLSchemaFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using URLSchemaFuzzerDetail::Check;

  const std::string narrow(reinterpret_cast<const char*>(data), size);
  const std::wstring link = kxstd::Utf8ToWString(narrow);
  const kxurlutils::URLSchema schema(link);
  if (link.find(L'?') == std::wstring::npos)
    Check(schema.GetParameters().empty());

  const std::wstring escaped = kxurlutils::EscapeW(link);
  Check(escaped.find_first_not_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%") ==
        std::wstring::npos);
  Check(kxurlutils::UnescapeW(escaped) == link);
  Check(kxurlutils::Unescape(narrow).size() <= narrow.size());
  return 0;
}
