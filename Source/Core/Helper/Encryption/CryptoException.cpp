#include "Core/Helper/Encryption/CryptoException.h"

namespace kxencrypt
{

CryptoException::CryptoException(const std::string& message, int errorNumber) noexcept
  : CEncryptionError(message)
  , m_ErrorNumber(errorNumber)
{
}

} // namespace kxencrypt
