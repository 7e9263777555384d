#pragma once

#include <boost/system/error_code.hpp>

#include <string>

namespace kxencrypt
{

// The values of the "SecureNetworkTransport" error category.
enum class SecureNetworkTransportError : int
{
  UnknownError = 1,
  WrongPacketType = 2,
  InvalidData = 3,
  FailedToSend = 4,
};

class SecureNetworkTransportErrorCategory : public boost::system::error_category
{
public:
  constexpr SecureNetworkTransportErrorCategory() noexcept = default;
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

const boost::system::error_category& GetSecureNetworkTransportErrorCategory() noexcept;
boost::system::error_code make_error_code(SecureNetworkTransportError error) noexcept;

} // namespace kxencrypt

namespace boost
{
namespace system
{
template <>
struct is_error_code_enum<kxencrypt::SecureNetworkTransportError> : std::true_type
{
};
} // namespace system
} // namespace boost
