#include "Core/Helper/TextHelpers/StringConversionErrorCategory.h"

namespace kxstd
{

const char* StringConversionErrorCategory::name() const noexcept
{
  return "string conversion error";
}

std::string StringConversionErrorCategory::message(int value) const
{
  switch (value)
  {
  case 0:
    return "success";
  case 1:
    return "boost::locale::conv::conversion_error";
  default:
    return "unknown error value in StringConversionErrorCategory::message";
  }
}

const boost::system::error_category& GetStringConversionErrorCategory()
{
  static const StringConversionErrorCategory category;
  return category;
}

boost::system::error_code MakeStringConversionError(StringConversionError value)
{
  return boost::system::error_code(static_cast<int>(value), GetStringConversionErrorCategory());
}

} // namespace kxstd
