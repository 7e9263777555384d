#include "Core/Helper/Encryption/SecureNetworkException.h"

namespace kxencrypt
{

SecureNetworkException::SecureNetworkException(const std::string& message) noexcept
  : CEncryptionError(message)
{
}

} // namespace kxencrypt
