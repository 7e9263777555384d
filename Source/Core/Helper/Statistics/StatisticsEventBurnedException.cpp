#include "Core/Helper/Statistics/StatisticsEventBurnedException.h"

#include <algorithm>

namespace kxhelper
{

namespace StatisticsEventBurnedExceptionDetail
{
std::string ReadableKey(const std::string& identityKey) noexcept
{
  try
  {
    std::string text = identityKey;
    std::replace(text.begin(), text.end(), '\x1f', '-');
    return text;
  }
  catch (...)
  {
    return std::string();
  }
}
} // namespace StatisticsEventBurnedExceptionDetail

StatisticsEventBurnedException::StatisticsEventBurnedException(const std::string& identityKey) noexcept
  : CException(StatisticsEventBurnedExceptionDetail::ReadableKey(identityKey))
{
}

} // namespace kxhelper
