#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"

#include <string>

namespace kxencrypt
{

namespace SecureNetworkErrorCodeDetail
{
// Constant-initialised and trivially destructible: usable before main and after exit alike.
const SecureNetworkErrorCategory g_Instance{};
} // namespace SecureNetworkErrorCodeDetail

const char* SecureNetworkErrorCategory::name() const noexcept
{
  return "SecureNetwork";
}

std::string SecureNetworkErrorCategory::message(int value) const
{
  switch (value)
  {
  case 0:
    return "Success";
  case 1:
    return "Wrong data";
  case 2:
    return "Invalid parameters";
  case 3:
    return "Could not connect";
  case 4:
    return "Invalid response";
  case 5:
    return "Connection error";
  case 6:
    return "Connection reset";
  case 7:
    return "Connection not found";
  case 8:
    return "Timeout";
  case 9:
    return "Authentication failed";
  case 11:
    return "Provider error";
  case 12:
    return "Internal error";
  case 13:
    return "Shutdown";
  case 14:
    return "Revoked certificate";
  case 15:
    return "Unkown certificate";
  case 16:
    return "Certificate expired";
  case 17:
    return "CA mismatch";
  case 18:
    return "Invalid request";
  default:
    return "unknown error " + std::to_string(value);
  }
}

const boost::system::error_category& GetSecureNetworkErrorCategory() noexcept
{
  return SecureNetworkErrorCodeDetail::g_Instance;
}

boost::system::error_code make_error_code(SecureNetworkErrorCode error) noexcept
{
  return boost::system::error_code(static_cast<int>(error), GetSecureNetworkErrorCategory());
}

} // namespace kxencrypt
