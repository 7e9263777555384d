#include "Core/Encryption/Certificate/CertificationAuthority.h"

#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateValidator.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Helper/Encryption/CertificateException.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <boost/format.hpp>

namespace kxencrypt
{

namespace CertificationAuthorityDetail
{
constexpr int InvalidCertificateToSign = 1;
constexpr int SigningFailed = 2;
} // namespace CertificationAuthorityDetail

CertificationAuthority::CertificationAuthority(const Certificate& caCertificate,
                                               boost::shared_ptr<CryptoKeyRSA> privateKey)
  : m_Certificate(caCertificate)
  , m_PrivateKey(std::move(privateKey))
{
}

Certificate CertificationAuthority::SignCertificate(const Certificate& certificate,
                                                    const boost::shared_ptr<CertificateValidator>& validator)
{
  using namespace CertificationAuthorityDetail;
  if (!validator || !validator->Validate(certificate))
    throw CertificateException("CertificationAuthority::SignCertificate: invalid Certificate to sign",
                               InvalidCertificateToSign);

  CertificateMutable signedCertificate(certificate);
  signedCertificate.SetSignerID(m_Certificate.GetCertificateID().first);
  try
  {
    if (!m_PrivateKey)
      throw CryptoException("CertificationAuthority: no private key", 3);
    const SignatureRSA_SHA2_512 signature(m_PrivateKey);
    signedCertificate.SetSignature(signature.Sign(signedCertificate.GetSignableBytes(), RandomSource()));
  }
  catch (const CryptoException& e)
  {
    throw CertificateException(
        (boost::format("CertificationAuthority::SignCertificate: could not sign Certificate (Error: %1%)") % e.what())
            .str(),
        SigningFailed);
  }
  return Certificate(signedCertificate);
}

} // namespace kxencrypt
