#include "Core/Encryption/Certificate/CertificateMutable.h"

#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

CertificateMutable::CertificateMutable()
{
  m_Params = boost::make_shared<kxhelper::BCommand>(CertificateCommandType, CertificateCommandClass, nullptr);
  MarkFieldSigned(CertificateParam::SignedFields);
}

CertificateMutable::CertificateMutable(const Certificate& source)
  : Certificate(source.Serialize())
{
  if (IsValid())
    MarkFieldSigned(CertificateParam::SignedFields);
}

kxhelper::BCommand& CertificateMutable::Params()
{
  if (!IsValid())
    throw SecureNetworkException("CertificateMutable: !IsValid()");
  // Copies of a certificate share the parameter set; change only our own.
  if (m_Params.use_count() > 1)
    m_Params = boost::make_shared<kxhelper::BCommand>(*m_Params);
  return *m_Params;
}

void CertificateMutable::MarkFieldSigned(uint8_t id)
{
  kxhelper::BCommand& params = Params();
  if (!m_SignedFields.insert(id).second)
    return;
  const std::vector<uint8_t> list(m_SignedFields.begin(), m_SignedFields.end());
  params.AddParam(CertificateParam::SignedFields, list.data(), list.size());
  // A signature cannot cover a list it was not made over. Drop it even when it did not count as
  // one (9 was not listed): once 9 is listed, it would read back as a signature after parsing.
  params.RemoveParam(CertificateParam::Signature);
  m_Signed = false;
}

void CertificateMutable::SetCertificateID(const boost::uuids::uuid& id)
{
  MarkFieldSigned(CertificateParam::CertificateID);
  Params().AddParamGuid(CertificateParam::CertificateID, id);
}

void CertificateMutable::SetPublicKey(const boost::shared_ptr<CryptoKeyRSA>& key)
{
  if (!key)
    throw SecureNetworkException("SetPublicKey: no key");
  MarkFieldSigned(CertificateParam::PublicKey);
  Params().AddParamByteArray(CertificateParam::PublicKey, key->ExportPublicKey());
  m_PublicKey = CryptoKeyRSA::ImportPublicPart(m_Params->GetParam(CertificateParam::PublicKey), RandomSource());
}

void CertificateMutable::SetCertificateType(uint32_t type)
{
  MarkFieldSigned(CertificateParam::CertificateType);
  Params().AddParamUInt(CertificateParam::CertificateType, type);
}

void CertificateMutable::SetPortwellID(uint32_t clientId)
{
  MarkFieldSigned(CertificateParam::PortwellID);
  Params().AddParamUInt(CertificateParam::PortwellID, clientId);
}

void CertificateMutable::SetProviderIDs(const std::vector<uint32_t>& providerIds)
{
  MarkFieldSigned(CertificateParam::ProviderIDs);
  Params().AddParamUIntArray(CertificateParam::ProviderIDs, providerIds.begin(), providerIds.end());
}

void CertificateMutable::SetSignerID(const boost::uuids::uuid& id)
{
  MarkFieldSigned(CertificateParam::SignerID);
  Params().AddParamGuid(CertificateParam::SignerID, id);
}

void CertificateMutable::SetCertificateFlags(const CertificateFlags& flags)
{
  MarkFieldSigned(CertificateParam::CertificateFlags);
  Params().AddParamByte(CertificateParam::CertificateFlags, static_cast<uint8_t>(flags.GetMask() & 3));
}

void CertificateMutable::SetSignature(const kxhelper::ByteArrayTuple& signature)
{
  kxhelper::BCommand& params = Params();
  // An empty signature signs nothing; keeping the flag would report unsigned fields as signed.
  if (signature.get<0>() == 0 || !signature.get<1>())
  {
    params.RemoveParam(CertificateParam::Signature);
    m_Signed = false;
    return;
  }
  params.AddParamByteArrayCopy(CertificateParam::Signature, signature);
  m_Signed = true;
}

} // namespace kxencrypt
