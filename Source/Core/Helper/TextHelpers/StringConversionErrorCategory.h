#pragma once

#include <boost/system/error_code.hpp>

namespace kxstd
{

enum class StringConversionError
{
  Success = 0,
  ConversionError = 1,
};

class StringConversionErrorCategory : public boost::system::error_category
{
public:
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

const boost::system::error_category& GetStringConversionErrorCategory();
boost::system::error_code MakeStringConversionError(StringConversionError value);

} // namespace kxstd
