#include "Core/Encryption/Backoff/BackoffError.h"

#include "Core/Encryption/Backoff/BackoffErrorCategory.h"

namespace kxencrypt
{
namespace Backoff
{

boost::system::error_code make_error_code(BackoffError error) noexcept
{
  return boost::system::error_code(static_cast<int>(error), GetBackoffErrorCategory());
}

} // namespace Backoff
} // namespace kxencrypt
