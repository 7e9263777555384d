#pragma once

// The "RCommand" error category: acknowledgement results as error codes for the callers of
// routed commands. Codes: 0 success, 1 timeout, 2 no route, 3 cancel, 4 not handled by the
// receiver, 5 unknown error, 6 no keep-alive.

#include "Core/Helper/RoutedCommand/AckResult.h"

#include <boost/system/error_code.hpp>

#include <string>

namespace kxrcmd
{

enum RCommandError
{
  RCommandSuccess = 0,
  RCommandTimeout = 1,
  RCommandNoRoute = 2,
  RCommandCancel = 3,
  RCommandNotHandled = 4,
  RCommandUnknownError = 5,
  RCommandNoKeepalive = 6,
};

class ErrorCategory : public boost::system::error_category
{
public:
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

const boost::system::error_category& GetErrorCategory();
boost::system::error_code MakeRCommandErrorCode(int code);
// Maps the result first: 1 -> 0, 2 -> 1, 3 -> 2, 4 -> 3, 6 -> 4, 8 -> 6, anything else -> 5.
boost::system::error_code MakeAckErrorCode(AckResult result);

} // namespace kxrcmd
