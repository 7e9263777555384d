// Version texts come from peers and servers. Parsing must take any text, keep it as it came, and
// give numbers that print and parse back to themselves.
#include "Core/Helper/Version/VersionString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace VersionStringFuzzerDetail
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckText(const std::wstring& text)
{
  kxversion::VersionString version(text);
  Check(version.ToText() == text || text.empty());
  const kxversion::VersionString reparsed(kxversion::VersionText(version));
  Check(reparsed.GetMajor() == version.GetMajor());
  Check(reparsed.GetMinor() == version.GetMinor());
  Check(reparsed.GetBuild() == version.GetBuild());
  Check(kxversion::IsGreaterOrEqual(version, reparsed) && !kxversion::IsGreater(version, reparsed));
}
} // namespace VersionStringFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Each byte as one character, and the bytes as 32-bit code units.
  VersionStringFuzzerDetail::CheckText(std::wstring(data, data + size));
  std::wstring units(size / sizeof(wchar_t), L'\0');
  if (!units.empty())
    std::memcpy(&units[0], data, units.size() * sizeof(wchar_t));
  VersionStringFuzzerDetail::CheckText(units);
  return 0;
}
