#include "Core/Encryption/Certificate/CertificateCreator.h"

#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateValidator.h"
#include "Core/Encryption/Certificate/CertificationAuthority.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/Identifiers/Guid.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

CertificateCreator::~CertificateCreator() = default;

CertificateData CertificateCreator::Create(bool selfSign, boost::shared_ptr<CryptoKeyRSA> key)
{
  CertificateMutable certificate;
  certificate.SetCertificateType(GetCertificateType());
  certificate.SetCertificateID(kxhelper::NewGuid());
  if (!key)
    key = boost::make_shared<CryptoKeyRSA>(true, RandomSource());
  certificate.SetPublicKey(key);
  certificate.SetCertificateFlags(CertificateFlags());
  FillCertificate(certificate);

  if (selfSign)
  {
    CertificationAuthority authority(certificate, key);
    certificate = CertificateMutable(authority.SignCertificate(certificate, GetValidator()));
  }
  return CertificateData{certificate, key->IsSecret() ? key : boost::shared_ptr<CryptoKeyRSA>()};
}

} // namespace kxencrypt
