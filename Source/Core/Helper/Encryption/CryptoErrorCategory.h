#pragma once

// The error numbers that CryptoException carries, as boost error codes. Note that number 0 is
// "Unknown error in Crypto" as a message, while an error code of value 0 is no failure.

#include <boost/system/error_code.hpp>

#include <string>

namespace kxencrypt
{

enum class CryptoError : int
{
  UnknownError = 0,
  KeyNotFound = 1,
  InvalidCipherText = 2,
  InvalidKey = 3,
  DataKeyUsedForImportExport = 4,
  WrappingKeyUsed = 5,
  InternalError = 6,
  InvalidOperation = 7,
  InvalidSize = 8,
  UnknownKey = 9,
  NotAMasterKey = 10,
  VerificationError = 11,
  EmptyPassword = 12,
  SignError = 13,
  FormatError = 14,
  EntropyError = 15,
};

class CryptoErrorCategory : public boost::system::error_category
{
public:
  constexpr CryptoErrorCategory() noexcept = default;

  const char* name() const noexcept override;
  std::string message(int errorNumber) const override;
};

// The one process-wide instance.
const boost::system::error_category& GetCryptoErrorCategory() noexcept;

boost::system::error_code make_error_code(int errorNumber) noexcept;
boost::system::error_code make_error_code(CryptoError error) noexcept;

} // namespace kxencrypt
