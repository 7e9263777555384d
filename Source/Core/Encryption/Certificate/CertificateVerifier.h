#pragma once

// Checks that a certificate passes a validator and carries a valid signature of the expected
// certificate authority. Which CA certificate to trust is the caller's decision: a root
// (GetRootCertificate) or a CA certificate that the caller has verified against a root.

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class Certificate;
class CertificateValidator;

class CertificateVerifier
{
public:
  // Never throws; every failure is false, logged at level 300 except a signature that does not
  // verify. Neither the CA certificate's type nor its own signature is checked here.
  bool Verify(const Certificate& candidate, const Certificate& caCertificate,
              const boost::shared_ptr<CertificateValidator>& validator);
};

} // namespace kxencrypt
