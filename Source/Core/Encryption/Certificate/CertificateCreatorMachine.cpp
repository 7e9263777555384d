#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"

#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

CertificateCreatorMachine::CertificateCreatorMachine(uint32_t clientId, std::vector<uint32_t> providerIds)
  : m_ClientId(clientId)
  , m_ProviderIds(std::move(providerIds))
{
}

void CertificateCreatorMachine::FillCertificate(CertificateMutable& certificate)
{
  certificate.SetPortwellID(m_ClientId);
  if (!m_ProviderIds.empty())
    certificate.SetProviderIDs(m_ProviderIds);
  if (m_CertificateFlags.Has(CertificateFlag::AuthenticatedDeviceID) ||
      m_CertificateFlags.Has(CertificateFlag::AuthenticatedProvider))
    certificate.SetCertificateFlags(m_CertificateFlags);
}

uint32_t CertificateCreatorMachine::GetCertificateType() const
{
  return CERT_MACHINE;
}

boost::shared_ptr<CertificateValidator> CertificateCreatorMachine::GetValidator() const
{
  return boost::make_shared<CertificateValidatorMachine>(m_ClientId, m_ProviderIds);
}

} // namespace kxencrypt
