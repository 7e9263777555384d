#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"

namespace kxencrypt
{

namespace SecureNetworkTransportErrorDetail
{
const SecureNetworkTransportErrorCategory g_Instance{};
} // namespace SecureNetworkTransportErrorDetail

const char* SecureNetworkTransportErrorCategory::name() const noexcept
{
  return "SecureNetworkTransport";
}

std::string SecureNetworkTransportErrorCategory::message(int value) const
{
  switch (value)
  {
  case 1:
    return "UnknownError in Transport";
  case 2:
    return "Wrong Packet Type";
  case 3:
    return "Invalid Data";
  case 4:
    return "Failed to Send";
  default:
    return "unknown error " + std::to_string(value);
  }
}

const boost::system::error_category& GetSecureNetworkTransportErrorCategory() noexcept
{
  return SecureNetworkTransportErrorDetail::g_Instance;
}

boost::system::error_code make_error_code(SecureNetworkTransportError error) noexcept
{
  return boost::system::error_code(static_cast<int>(error), GetSecureNetworkTransportErrorCategory());
}

} // namespace kxencrypt
