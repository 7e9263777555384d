#include "Core/Encryption/SecureNetwork/SecureNetworkCACertificateVerifier.h"

#include "Core/Encryption/Certificate/CertificateValidatorCA.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

SecureNetworkCACertificateVerifier::SecureNetworkCACertificateVerifier(const Certificate& rootCertificate)
  : m_RootCertificate(rootCertificate)
{
}

bool SecureNetworkCACertificateVerifier::Verify(const Certificate& caCertificate) const
{
  return CertificateVerifier().Verify(caCertificate, m_RootCertificate, boost::make_shared<CertificateValidatorCA>());
}

} // namespace kxencrypt
