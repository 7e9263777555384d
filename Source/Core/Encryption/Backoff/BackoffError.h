#pragma once

#include <boost/system/error_code.hpp>

namespace kxencrypt
{
namespace Backoff
{

// The values that a back-off hands to its callers besides the timer's own codes.
enum class BackoffError : int
{
  Success = 0,
  Unknown = 1,
  Canceled = 2,
  CanNotSchedule = 3,
};

boost::system::error_code make_error_code(BackoffError error) noexcept;

} // namespace Backoff
} // namespace kxencrypt

namespace boost
{
namespace system
{
template <>
struct is_error_code_enum<kxencrypt::Backoff::BackoffError> : std::true_type
{
};
} // namespace system
} // namespace boost
