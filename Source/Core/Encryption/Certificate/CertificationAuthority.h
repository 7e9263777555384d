#pragma once

// Signs certificates with a certificate authority's private key: the signed certificate names
// the authority's certificate as its signer.

#include "Core/Encryption/Certificate/Certificate.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CertificateValidator;
class CryptoKeyRSA;

class CertificationAuthority
{
public:
  CertificationAuthority(const Certificate& caCertificate, boost::shared_ptr<CryptoKeyRSA> privateKey);

  // The certificate with the authority's ID as signer and a new signature, replacing any other.
  // Throws CertificateException code 1 when the certificate fails the validator, code 2 when
  // signing fails; a SecureNetworkException of an invalid authority certificate passes through.
  Certificate SignCertificate(const Certificate& certificate, const boost::shared_ptr<CertificateValidator>& validator);

private:
  Certificate m_Certificate;
  boost::shared_ptr<CryptoKeyRSA> m_PrivateKey;
};

} // namespace kxencrypt
