#pragma once

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxencrypt
{

class Certificate;

// A proof, issued by a certificate authority for one certificate, that the certificate is not
// revoked until a given time.
class IRevocationCheckResult
{
public:
  virtual ~IRevocationCheckResult();

  // True when the result is about the certificate, was issued and signed by the CA certificate
  // and is still valid at now. Never throws.
  virtual bool Check(const Certificate& certificate, const Certificate& caCertificate,
                     const boost::posix_time::ptime& now) const = 0;
};

} // namespace kxencrypt
