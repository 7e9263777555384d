#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkCACertificateVerifier.h"

namespace kxencrypt
{

class SecureNetworkCACertificateVerifier : public ISecureNetworkCACertificateVerifier
{
public:
  explicit SecureNetworkCACertificateVerifier(const Certificate& rootCertificate);
  bool Verify(const Certificate& caCertificate) const override;

private:
  const Certificate m_RootCertificate;
};

} // namespace kxencrypt
