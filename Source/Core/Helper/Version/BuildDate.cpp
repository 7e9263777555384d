#include "Core/Helper/Version/BuildDate.h"

namespace kxversion
{

std::wstring GetBuildDate()
{
  const char* stamp = __DATE__ " " __TIME__;
  return std::wstring(stamp, stamp + sizeof(__DATE__ " " __TIME__) - 1);
}

} // namespace kxversion
