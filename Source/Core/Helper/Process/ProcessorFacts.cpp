#include "Core/Helper/Process/ProcessorFacts.h"

#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXSystemMonitoring/KXSystemMonitoring.h"

#include <cstdlib>

namespace kxhelper
{

bool IsProcessor64Bit()
{
  return KXSystemMonitoring::isProcessor64bit() != 0;
}

std::wstring GetProcessorArchitectureName()
{
  return IsProcessor64Bit() ? L"x64" : L"x86";
}

std::wstring GetProcessorTypeName()
{
  char* name = KXSystemMonitoring::getProcessorTypeName();
  if (name == nullptr)
    return {};
  const std::wstring result = kxstd::Utf8ToWString(name);
  std::free(name);
  return result;
}

} // namespace kxhelper
