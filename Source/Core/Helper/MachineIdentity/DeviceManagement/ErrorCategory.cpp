#include "Core/Helper/MachineIdentity/DeviceManagement/ErrorCategory.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{
namespace DeviceManagement
{

const char* ErrorCategory::name() const noexcept
{
  return "ManagedDevice";
}

std::string ErrorCategory::message(int value) const
{
  switch (value)
  {
  case 0:
    return "Success";
  case 1:
    return "DatabaseError";
  case 2:
    return "Request data was invalid";
  case 3:
    return "Permission denied";
  case 4:
    return "Invalid parameter";
  case 5:
    return "Request conflicted with existing data";
  case 6:
    return "custom error";
  case 7:
    return "Internal server error";
  case 8:
    return "Invalid response";
  case 10:
    return "Wrong Password";
  case 11:
    return "Already Managed Device";
  case 12:
    return "Bruteforce Protection";
  case 14:
    return "Authentication failed";
  case 15:
    return "Unhandled";
  case 16:
    return "IPC not available";
  case 18:
    return "Not Connected";
  case 19:
    return "Lumenpass not activated";
  default:
    return "unknown error " + std::to_string(value);
  }
}

const boost::system::error_category& GetErrorCategory()
{
  static const ErrorCategory category;
  return category;
}

boost::system::error_code make_error_code(int code)
{
  return boost::system::error_code(code, GetErrorCategory());
}

std::pair<uint64_t, uint32_t> ReadUInt32Parameter(const BCommand& command, uint8_t parameterId)
{
  const std::pair<uint64_t, uint32_t> read = command.GetParamUInt(parameterId);
  if (read.first != 4)
    return {0, 0};
  return read;
}

} // namespace DeviceManagement
} // namespace kxhelper
