#pragma once

#include <boost/system/error_code.hpp>

// Errors of the session-security (block conditions) commands. The category class itself stays
// inside its source file; callers only make codes and compare categories.
const boost::system::error_category& GetSessionSecurityCommandsErrorCategory();

// A code with the value in the session-security category; it counts as failed when value != 0.
boost::system::error_code MakeSessionSecurityCommandsError(int value);
