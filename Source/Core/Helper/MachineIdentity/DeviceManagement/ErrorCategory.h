#pragma once

// The "ManagedDevice" error category: results of assigning the machine to an account's device
// management. Codes: 0 success, 1 database error, 2 invalid request data, 3 permission denied,
// 4 invalid parameter, 5 conflict, 6 custom error, 7 internal server error, 8 invalid response,
// 10 wrong password, 11 already managed, 12 brute-force protection, 14 authentication failed,
// 15 unhandled, 16 IPC not available, 18 not connected, 19 Lumenpass not activated.

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace kxhelper
{
class BCommand;

namespace DeviceManagement
{

class ErrorCategory : public boost::system::error_category
{
public:
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

const boost::system::error_category& GetErrorCategory();
boost::system::error_code make_error_code(int code);

// (4, value) when the parameter is exactly 4 bytes long, else (0, 0).
std::pair<uint64_t, uint32_t> ReadUInt32Parameter(const BCommand& command, uint8_t parameterId);

} // namespace DeviceManagement
} // namespace kxhelper
