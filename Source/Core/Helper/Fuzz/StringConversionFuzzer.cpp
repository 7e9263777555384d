// UTF-8 and UTF-32 texts from peers and files go through these conversions. Checks that the
// lenient, strict and error-code forms agree and that lenient output is always valid.
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace StringConversionFuzzerDetail
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace StringConversionFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using StringConversionFuzzerDetail::Check;

  const std::string narrow(reinterpret_cast<const char*>(data), size);
  boost::system::error_code ec;
  const std::wstring lenientWide = kxstd::Utf8ToWide(narrow, ec);
  Check(lenientWide == kxstd::Utf8ToWString(narrow));
  Check(lenientWide.size() <= narrow.size());
  boost::system::error_code reencode;
  const std::string roundTrip = kxstd::WideToUtf8(lenientWide, reencode);
  Check(!reencode);
  bool failed = false;
  const std::wstring strictWide = Utf82WStringEC(narrow, failed);
  Check(failed == static_cast<bool>(ec));
  if (!failed)
  {
    Check(strictWide == lenientWide);
    Check(roundTrip == narrow);
  }
  else
  {
    Check(strictWide.empty() && kxstd::ConvertFromUtf8(narrow, false).empty());
  }

  std::wstring wide(size / sizeof(wchar_t), L'\0');
  if (!wide.empty())
    std::memcpy(&wide[0], data, wide.size() * sizeof(wchar_t));
  boost::system::error_code wideEc;
  const std::string lenientNarrow = kxstd::WideToUtf8(wide, wideEc);
  Check(lenientNarrow == kxstd::WStringToUtf8(wide));
  boost::system::error_code back;
  const std::wstring decoded = kxstd::Utf8ToWide(lenientNarrow, back);
  Check(!back);
  if (!wideEc)
    Check(decoded == wide);
  return 0;
}
