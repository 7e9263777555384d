#include "Core/Encryption/Certificate/CertificateValidatorCA.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"

namespace kxencrypt
{

bool CertificateValidatorCA::CheckSpecific(const Certificate& certificate)
{
  return certificate.GetCertificateType().first == CERT_CA;
}

} // namespace kxencrypt
