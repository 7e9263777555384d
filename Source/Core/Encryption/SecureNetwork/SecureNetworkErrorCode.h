#pragma once

#include <boost/system/error_code.hpp>

namespace kxencrypt
{

// The values of the "SecureNetwork" error category.
enum class SecureNetworkErrorCode : int
{
  Success = 0,
  WrongData = 1,
  InvalidParameters = 2,
  CouldNotConnect = 3,
  InvalidResponse = 4,
  ConnectionError = 5,
  ConnectionReset = 6,
  ConnectionNotFound = 7,
  Timeout = 8,
  AuthenticationFailed = 9,
  ProviderError = 11,
  InternalError = 12,
  Shutdown = 13,
  RevokedCertificate = 14,
  UnknownCertificate = 15,
  CertificateExpired = 16,
  CAMismatch = 17,
  InvalidRequest = 18,
};

class SecureNetworkErrorCategory : public boost::system::error_category
{
public:
  constexpr SecureNetworkErrorCategory() noexcept = default;
  const char* name() const noexcept override;
  std::string message(int value) const override;
};

const boost::system::error_category& GetSecureNetworkErrorCategory() noexcept;

boost::system::error_code make_error_code(SecureNetworkErrorCode error) noexcept;

} // namespace kxencrypt

namespace boost
{
namespace system
{
template <>
struct is_error_code_enum<kxencrypt::SecureNetworkErrorCode> : std::true_type
{
};
} // namespace system
} // namespace boost
