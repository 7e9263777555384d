#include "Core/Helper/RemoteSettings/ErrorCategory.h"

namespace kxremotesettings
{

const char* ErrorCategory::name() const noexcept
{
  return "RemoteSettings";
}

std::string ErrorCategory::message(int value) const
{
  switch (value)
  {
  case NoError:
    return "No error";
  case InvalidPayload:
    return "Invalid payload";
  case InvalidParameter:
    return "Invalid parameter";
  case DatabaseError:
    return "Database error";
  case PolicyNotFound:
    return "Policy, for which the request was made, was not found in the database";
  case PolicyAssignmentNotFound:
    return "Policy assignment, for which the request was made, was not found in the database";
  case PermissionDenied:
    return "Permission denied";
  case InvalidResponse:
    return "Invalid response";
  case InvalidPolicyID:
    return "Invalid PolicyID";
  case NoRemoteSettingsKey:
    return "No RemoteSettingsKey found for account that made the request";
  case InternalError:
    return "Internal error";
  case UnknownDevice:
    return "Unknown device";
  case NoPolicyAssigned:
    return "No policy assigned to device or group";
  default:
    return "unknown error: " + std::to_string(value);
  }
}

const boost::system::error_category& GetErrorCategory()
{
  static const ErrorCategory category;
  return category;
}

boost::system::error_code make_error_code(int value)
{
  return boost::system::error_code(value, GetErrorCategory());
}

} // namespace kxremotesettings
