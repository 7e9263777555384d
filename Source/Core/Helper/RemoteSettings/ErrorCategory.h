#pragma once

// The "RemoteSettings" error category: result codes of remote-settings and policy
// acknowledgements. A code fails exactly when its value is not 0.

#include <boost/system/error_code.hpp>

#include <string>

namespace kxremotesettings
{

enum RemoteSettingsError
{
  NoError = 0,
  InvalidPayload = 1,
  InvalidParameter = 2,
  DatabaseError = 3,
  PolicyNotFound = 4,
  PolicyAssignmentNotFound = 5,
  PermissionDenied = 6,
  InvalidResponse = 7,
  InvalidPolicyID = 8,
  NoRemoteSettingsKey = 9,
  InternalError = 10,
  UnknownDevice = 11,
  NoPolicyAssigned = 12,
};

class ErrorCategory : public boost::system::error_category
{
public:
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

// The one process-wide instance.
const boost::system::error_category& GetErrorCategory();
boost::system::error_code make_error_code(int value);

} // namespace kxremotesettings
