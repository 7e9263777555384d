#include "Core/Encryption/Certificate/CertificateVerifier.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateValidator.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{

bool CertificateVerifier::Verify(const Certificate& candidate, const Certificate& caCertificate,
                                 const boost::shared_ptr<CertificateValidator>& validator)
{
  try
  {
    if (!validator || !validator->Validate(candidate))
    {
      kxhelper::LogF(300, L"CertificateVerifier::Verify: Not all required fields are signed: candidate:%1%",
                     candidate.ToString());
      return false;
    }
    // A CA certificate still under construction may have no key yet.
    if (!caCertificate.IsValid() || !caCertificate.GetPublicKey().first)
    {
      kxhelper::LogF(300, L"CertificateVerifier::Verify: invalid CA Certificate");
      return false;
    }
    const std::pair<boost::uuids::uuid, bool> signer = candidate.GetSignerID();
    if (!signer.second || signer.first != caCertificate.GetCertificateID().first)
    {
      kxhelper::LogF(
          300, L"CertificateVerifier::Verify: Certificate not signed by expected CA-Certificate: candidate:%1% ca:%2%",
          candidate.ToString(), caCertificate.ToString());
      return false;
    }
    const SignatureRSA_SHA2_512 signature(caCertificate.GetPublicKey().first);
    return signature.Verify(candidate.GetSignableBytes(), candidate.GetSignature());
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogException(L"CertificateVerifier::Verify: Verification failed with CryptoException:", e);
  }
  catch (const SecureNetworkException& e)
  {
    kxhelper::LogException(L"CertificateVerifier::Verify: Verification failed with SecureNetworkException:", e);
  }
  return false;
}

} // namespace kxencrypt
