#include "Core/Helper/Encryption/CryptoErrorCategory.h"

namespace kxencrypt
{

namespace CryptoErrorCategoryDetail
{

// Constant-initialised and trivially destructible: usable before main and after exit alike.
const CryptoErrorCategory g_Instance{};

const char* const g_Messages[] = {
    "Unknown error in Crypto",
    "Key not found",
    "Invalid cipher text",
    "Invalid key",
    "Data key used for import/export",
    "Wrapping key used",
    "Internal error in Crypto",
    "Invalid operation in Crypto",
    "Invalid size in Crypto",
    "Unknown key",
    "Not a Master key",
    "Verification error",
    "Empty password",
    "Sign error",
    "Format error",
    "Entropy error",
};

} // namespace CryptoErrorCategoryDetail

const char* CryptoErrorCategory::name() const noexcept
{
  return "Crypto";
}

std::string CryptoErrorCategory::message(int errorNumber) const
{
  using CryptoErrorCategoryDetail::g_Messages;
  if (errorNumber >= 0 && errorNumber < int(sizeof(g_Messages) / sizeof(g_Messages[0])))
    return g_Messages[errorNumber];
  return "unknown error " + std::to_string(errorNumber);
}

const boost::system::error_category& GetCryptoErrorCategory() noexcept
{
  return CryptoErrorCategoryDetail::g_Instance;
}

boost::system::error_code make_error_code(int errorNumber) noexcept
{
  return boost::system::error_code(errorNumber, CryptoErrorCategoryDetail::g_Instance);
}

boost::system::error_code make_error_code(CryptoError error) noexcept
{
  return make_error_code(static_cast<int>(error));
}

} // namespace kxencrypt
