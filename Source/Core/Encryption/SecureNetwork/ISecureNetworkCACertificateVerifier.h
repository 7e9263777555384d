#pragma once

namespace kxencrypt
{

class Certificate;

// Checks a CA certificate against the root certificate of the secure network.
class ISecureNetworkCACertificateVerifier
{
public:
  virtual ~ISecureNetworkCACertificateVerifier();
  virtual bool Verify(const Certificate& caCertificate) const = 0;
};

} // namespace kxencrypt
