#pragma once

#include <boost/system/error_code.hpp>

#include <string>

namespace kxencrypt
{
namespace Backoff
{

// "BackoffError": the category of the BackoffError values.
class BackoffErrorCategory : public boost::system::error_category
{
public:
  constexpr BackoffErrorCategory() noexcept = default;

  const char* name() const noexcept override;
  std::string message(int value) const override;
};

// The one process-wide instance.
const boost::system::error_category& GetBackoffErrorCategory() noexcept;

} // namespace Backoff
} // namespace kxencrypt
