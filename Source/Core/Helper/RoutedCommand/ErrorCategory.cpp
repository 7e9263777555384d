#include "Core/Helper/RoutedCommand/ErrorCategory.h"

namespace kxrcmd
{

const char* ErrorCategory::name() const noexcept
{
  return "RCommand";
}

std::string ErrorCategory::message(int value) const
{
  switch (value)
  {
  case RCommandSuccess:
    return "Success";
  case RCommandTimeout:
    return "Timeout";
  case RCommandNoRoute:
    return "No route";
  case RCommandCancel:
    return "Cancel";
  case RCommandNotHandled:
    return "Command not handled by receiver";
  case RCommandUnknownError:
    return "Unknown error";
  case RCommandNoKeepalive:
    return "No Keepalive";
  default:
    return "Unknown error " + std::to_string(value);
  }
}

const boost::system::error_category& GetErrorCategory()
{
  static const ErrorCategory category;
  return category;
}

boost::system::error_code MakeRCommandErrorCode(int code)
{
  return boost::system::error_code(code, GetErrorCategory());
}

boost::system::error_code MakeAckErrorCode(AckResult result)
{
  switch (result)
  {
  case AckSuccess:
    return MakeRCommandErrorCode(RCommandSuccess);
  case AckTimeout:
    return MakeRCommandErrorCode(RCommandTimeout);
  case AckNoRoute:
    return MakeRCommandErrorCode(RCommandNoRoute);
  case AckCancel:
    return MakeRCommandErrorCode(RCommandCancel);
  case AckNotHandled:
    return MakeRCommandErrorCode(RCommandNotHandled);
  case AckNoKeepalive:
    return MakeRCommandErrorCode(RCommandNoKeepalive);
  default:
    return MakeRCommandErrorCode(RCommandUnknownError);
  }
}

} // namespace kxrcmd
