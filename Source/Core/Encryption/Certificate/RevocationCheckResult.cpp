#include "Core/Encryption/Certificate/RevocationCheckResult.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxencrypt
{

namespace RevocationCheckResultDetail
{

constexpr uint8_t ValidUntil = 1;
constexpr uint8_t CertificateID = 2;
constexpr uint8_t SignedFields = 3;
constexpr uint8_t CAID = 4;
constexpr uint8_t Signature = 5;

boost::shared_ptr<kxhelper::BCommand> Parse(const kxhelper::ByteArrayTuple& serialized)
{
  const boost::shared_ptr<kxhelper::BCommand> params = boost::make_shared<kxhelper::BCommand>();
  try
  {
    params->DeserializeFromByteArray(serialized);
  }
  catch (const kxstd::CException&)
  {
    return nullptr;
  }
  return params;
}

} // namespace RevocationCheckResultDetail

RevocationCheckResult::RevocationCheckResult(const kxhelper::ByteArrayTuple& serialized)
  : m_Params(RevocationCheckResultDetail::Parse(serialized))
{
}

RevocationCheckResult::RevocationCheckResult(const kxhelper::CByteArrayWrapper& serialized)
  : m_Params(RevocationCheckResultDetail::Parse(serialized.GetTuple()))
{
}

bool RevocationCheckResult::Check(const Certificate& certificate, const Certificate& caCertificate,
                                  const boost::posix_time::ptime& now) const
{
  using namespace RevocationCheckResultDetail;
  if (!m_Params)
    return false;
  if (!certificate.IsValid())
  {
    kxhelper::LogF(300, L"CertificateValidityResult::Check: certificate not valid");
    return false;
  }
  // A CA certificate still under construction may have no key yet.
  if (!caCertificate.IsValid() || !caCertificate.GetPublicKey().first)
  {
    kxhelper::LogF(300, L"CertificateValidityResult::Check: No CA Certificate present");
    return false;
  }
  const boost::uuids::uuid caId = caCertificate.GetCertificateID().first;
  if (m_Params->GetParamGuid(CAID).second != caId || caId != certificate.GetSignerID().first ||
      m_Params->GetParamGuid(CertificateID).second != certificate.GetCertificateID().first)
    return false;

  boost::posix_time::ptime validUntil;
  try
  {
    validUntil = boost::posix_time::from_iso_string(m_Params->GetParamUTF8(ValidUntil).second);
  }
  catch (const std::exception& e)
  {
    kxhelper::LogException(
        L"CertificateValidityResult::Check: Parsing of CARevocationCheckResult_ValidUntil failed with exception:", e);
    return false;
  }
  // A text that reads as no date at all ("not-a-date-time") would compare as never expiring.
  if (validUntil.is_not_a_date_time() || validUntil < now)
    return false;

  try
  {
    const SignatureRSA_SHA2_512 signature(caCertificate.GetPublicKey().first);
    if (!signature.Verify(CreateSignableRepresentation(*m_Params, SignedFields), m_Params->GetParam(Signature)))
      return false;
  }
  catch (const CryptoException& e)
  {
    kxhelper::LogException(L"CertificateValidityResult::Check: Signaturecheck failed with:", e);
    return false;
  }

  const kxhelper::ByteArrayTuple list = m_Params->GetParam(SignedFields);
  const unsigned char* ids = list.get<1>().get();
  if (ids == nullptr)
    return false;
  const unsigned char* end = ids + list.get<0>();
  for (uint8_t required : {ValidUntil, CertificateID, SignedFields, CAID})
  {
    if (std::find(ids, end, required) == end)
      return false;
  }
  return true;
}

} // namespace kxencrypt
