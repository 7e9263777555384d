#include "Core/Encryption/Backoff/BackoffErrorCategory.h"

namespace kxencrypt
{
namespace Backoff
{

namespace BackoffErrorCategoryDetail
{
// Constant-initialised and trivially destructible: usable before main and after exit alike.
const BackoffErrorCategory g_Instance{};
} // namespace BackoffErrorCategoryDetail

const char* BackoffErrorCategory::name() const noexcept
{
  return "BackoffError";
}

std::string BackoffErrorCategory::message(int value) const
{
  switch (value)
  {
  case 0:
    return "success";
  case 1:
    return "unknown";
  case 2:
    return "canceled";
  case 3:
    return "can not schedule";
  default:
    return std::string();
  }
}

const boost::system::error_category& GetBackoffErrorCategory() noexcept
{
  return BackoffErrorCategoryDetail::g_Instance;
}

} // namespace Backoff
} // namespace kxencrypt
