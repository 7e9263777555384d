#include "Core/Helper/Encryption/CertificateException.h"

namespace kxencrypt
{

CertificateException::CertificateException(const std::string& message, int code) noexcept
  : CEncryptionError(message)
  , m_Code(code)
{
}

} // namespace kxencrypt
