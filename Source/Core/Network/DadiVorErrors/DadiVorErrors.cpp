#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include "Core/Network/DadiVorErrors/dadivor_category_impl.h"

namespace kxdadivor
{
namespace error
{

const boost::system::error_category& get_dadivor_category()
{
  static const dadivor_category_impl category;
  return category;
}

boost::system::error_code make_error_code(int code)
{
  return boost::system::error_code(code, get_dadivor_category());
}

boost::system::error_code make_error_code(dadivor_errors code)
{
  return make_error_code(static_cast<int>(code));
}

} // namespace error
} // namespace kxdadivor
