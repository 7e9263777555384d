#pragma once

#include <boost/system/error_code.hpp>

#include <string>

namespace kxdadivor
{
namespace error
{

// The error category "DadiVor" of the connection library. Exactly one instance exists
// (get_dadivor_category); codes compare equal only with the same category object.
class dadivor_category_impl : public boost::system::error_category
{
public:
  const char* name() const noexcept override;
  // The text of the code; "Unknown DadiVor-Error: <code>" for codes without one (0, 16, 18 and
  // above, negative).
  std::string message(int code) const override;
};

} // namespace error
} // namespace kxdadivor
