#include "Core/Encryption/Certificate/CertificateValidator.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/KeyType.h"

#include <algorithm>

namespace kxencrypt
{

CertificateValidator::~CertificateValidator() = default;

bool CertificateValidator::ListsField(uint8_t id) const
{
  return std::binary_search(m_SignedFields.begin(), m_SignedFields.end(), id);
}

bool CertificateValidator::Validate(const Certificate& certificate)
{
  if (!certificate.IsValid() || certificate.GetCertificateType().first == CERT_INVALID)
    return false;

  m_SignedFields = certificate.GetSingedFields().first;
  std::sort(m_SignedFields.begin(), m_SignedFields.end());

  if (certificate.GetCertificateID().first.is_nil())
    return false;

  const boost::shared_ptr<CryptoKeyRSA> key = certificate.GetPublicKey().first;
  if (!key || key->GetKeyType() != KeyTypeRSA || key->IsSecret() || !key->IsWrappingKey())
    return false;

  // The key is what a certificate vouches for: signed over a list without it, any key could be
  // put in beside a valid signature.
  if (!ListsField(CertificateParam::SignedFields) || !ListsField(CertificateParam::CertificateID) ||
      !ListsField(CertificateParam::CertificateType) || !ListsField(CertificateParam::PublicKey))
    return false;

  return CheckSpecific(certificate);
}

} // namespace kxencrypt
